#pragma once

#include <QString>

namespace Viroz {

// The checks a file that holds secrets (password digests, a private key) passes before the server
// uses it: nobody but its owner may have planted it, read it or swap it for another.
namespace OwnFiles {

// Whether folder is fit to keep such files: owned by this user (or the system's), and nobody
// else may create, replace or remove a file in it; nor may anybody else replace it, or a folder
// above it up to the root, along the path as named and the links it goes through, each owned by
// this user or the system and written by nobody else (but in a sticky folder, where nobody may
// take another's entry). A group of the owner alone (a user's private group) counts as the
// owner. Returns the folder's path without links, the one to open its files by; empty, with
// *error set, when others can change it.
QString checkFolder(const QString &folder, QString *error);

// Whether the open file fd (named path) is a plain file of this user's; one that others could
// read or write is made its owner's only. False, with *error set, otherwise.
bool checkFile(int fd, const QString &path, QString *error);

} // namespace OwnFiles

} // namespace Viroz

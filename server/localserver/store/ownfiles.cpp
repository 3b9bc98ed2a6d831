#include "localserver/store/ownfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace Viroz::OwnFiles {

namespace {

// Whether group gid is the private group of the user uid: named as the user and with nobody
// else listed in it.
bool isPrivateGroupOf(gid_t gid, uid_t uid)
{
    std::vector<char> buffer(16384);
    passwd user {};
    passwd *foundUser = nullptr;
    if (::getpwuid_r(uid, &user, buffer.data(), buffer.size(), &foundUser) != 0 || !foundUser
        || foundUser->pw_gid != gid)
        return false;
    const QByteArray userName(foundUser->pw_name);
    std::vector<char> groupBuffer(16384);
    group entry {};
    group *found = nullptr;
    if (::getgrgid_r(gid, &entry, groupBuffer.data(), groupBuffer.size(), &found) != 0 || !found
        || userName != found->gr_name)
        return false;
    for (char **member = found->gr_mem; member && *member; ++member) {
        if (userName != *member)
            return false;
    }
    return true;
}

// Whether a user other than this one (or the system) may change what the folder of status
// holds: its owner, its group unless the owner's private one, or everybody. In a sticky folder
// (a shared /tmp) nobody may rename or remove another's entry, which is enough for the folders
// above the data, not for the data's own, where a newcomer's file would take a missing one's
// place.
bool othersMayChange(const struct stat &status, bool stickyKeepsEntries)
{
    if (status.st_uid != ::geteuid() && status.st_uid != 0)
        return true;
    if (stickyKeepsEntries && (status.st_mode & S_ISVTX) != 0)
        return false;
    return (status.st_mode & S_IWOTH) != 0
        || ((status.st_mode & S_IWGRP) != 0 && !isPrivateGroupOf(status.st_gid, status.st_uid));
}

// The folders above path (an absolute, clean one), nearest first, up to the root.
QStringList foldersAbove(const QString &path)
{
    QStringList folders;
    QString folder = path;
    while (folder != QLatin1String("/")) {
        const int slash = folder.lastIndexOf(QLatin1Char('/'));
        folder = slash <= 0 ? QStringLiteral("/") : folder.left(slash);
        folders << folder;
    }
    return folders;
}

} // namespace

QString checkFolder(const QString &folder, QString *error)
{
    struct stat status = {};
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty() || ::stat(QFile::encodeName(real).constData(), &status) != 0
        || !S_ISDIR(status.st_mode)) {
        *error = QStringLiteral("cannot use the folder %1").arg(folder);
        return QString();
    }
    // Whoever may write to the folder may put a file of theirs in place of the server's (a
    // database with accounts of their making, a journal that rewrites it, a link).
    if (othersMayChange(status, false)) {
        *error = QStringLiteral("other users can write to the folder %1: keep the server's data "
                                "in a folder of your own (--data-dir)")
                     .arg(folder);
        return QString();
    }
    // And whoever may change a folder above it may put another folder, or a link, in its place
    // before the next start: each of them up to the root, as the path names them and as the
    // links it goes through lead. The files are then opened by the real path, without a link
    // that could lead elsewhere by the time they are.
    const QString named = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList above = foldersAbove(named);
    if (real != named) {
        for (const QString &other : foldersAbove(real)) {
            if (!above.contains(other))
                above << other;
        }
    }
    for (const QString &parent : qAsConst(above)) {
        struct stat parentStatus = {};
        if (::stat(QFile::encodeName(parent).constData(), &parentStatus) != 0
            || othersMayChange(parentStatus, true)) {
            *error = QStringLiteral("other users can change the folder %1 above %2: keep the "
                                    "server's data in a folder that only you and the system "
                                    "can reach (--data-dir)")
                         .arg(parent, folder);
            return QString();
        }
    }
    return real;
}

bool checkFile(int fd, const QString &path, QString *error)
{
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        *error = QStringLiteral("%1 is no plain file").arg(path);
        return false;
    }
    // Whoever else made it knows what it holds, and may change it.
    if (status.st_uid != ::geteuid()) {
        *error = QStringLiteral("%1 belongs to another user; remove it to have one of your own "
                                "made")
                     .arg(path);
        return false;
    }
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        *error = QStringLiteral("cannot make %1 its owner's only").arg(path);
        return false;
    }
    return true;
}

} // namespace Viroz::OwnFiles

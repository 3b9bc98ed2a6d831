/*
 * Makes, loads and stores an RSA pair as PEM text, and puts its public half into a settings file.
 * OpenSSL objects live only inside the functions here; a ServerKeys carries just the two texts.
 * inFolder() reads the folder's key file through fromPrivateKey(), or has generate() make a pair
 * and links it into place. Whatever the source, both halves are written out from one EVP_PKEY, so
 * they match, and a failure gives an empty, invalid ServerKeys.
 */
#include "localserver/store/serverkeys.h"

#include "localserver/store/ownfiles.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace Viroz {

namespace {

using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

constexpr int kKeyBits = 2048;
// A PEM private key of a few thousand bits is a few kilobytes; anything much larger is no key.
constexpr qint64 kMaxKeyFileBytes = 64 * 1024;

// BIO_get_mem_data() points into the BIO's own buffer, so the bytes are copied here and outlive
// the BIO the caller frees. Empty when nothing was written.
QByteArray bioBytes(BIO *bio)
{
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return length > 0 ? QByteArray(data, int(length)) : QByteArray();
}

QByteArray privatePemOf(EVP_PKEY *key)
{
    Bio bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio
        || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return QByteArray();
    return bioBytes(bio.get());
}

QByteArray publicPemOf(EVP_PKEY *key)
{
    Bio bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), key) != 1)
        return QByteArray();
    return bioBytes(bio.get());
}

// write() may take only part of the bytes: if 1000 of 1700 go out, the next call starts at offset
// 1000 with 700 left. An interrupted call is repeated; a result of 0 counts as failure, so the
// loop cannot spin.
bool writeAll(int fd, const QByteArray &bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

// The key file's text, when it is a plain file of this user's (made its owner's only if it was
// not); an error otherwise.
bool readOwnKeyFile(int fd, const QString &path, QByteArray *text, QString *error)
{
    // Whoever else made it knows the key: the passwords sent under it would be theirs to read.
    if (!OwnFiles::checkFile(fd, path, error))
        return false;
    // Asked of the open descriptor rather than the path, so the size is that of the very file read
    // below.
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || status.st_size > kMaxKeyFileBytes) {
        *error = QStringLiteral("%1 holds no RSA private key").arg(path);
        return false;
    }
    QFile file;
    // The descriptor stays the caller's: inFolder() closes it whether or not this succeeds.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    *text = file.read(kMaxKeyFileBytes);
    return true;
}

} // namespace

ServerKeys ServerKeys::generate()
{
    PKey pair(EVP_RSA_gen(kKeyBits), &EVP_PKEY_free);
    ServerKeys keys;
    if (!pair)
        return keys;
    keys.m_private = privatePemOf(pair.get());
    keys.m_public = publicPemOf(pair.get());
    // If either half could not be written as PEM, both are dropped, so no caller gets half a pair.
    return keys.isValid() ? keys : ServerKeys();
}

ServerKeys ServerKeys::fromPrivateKey(const QByteArray &privatePem)
{
    ServerKeys keys;
    Bio bio(BIO_new_mem_buf(privatePem.constData(), privatePem.size()), &BIO_free);
    if (!bio)
        return keys;
    PKey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
    // PEM can hold other kinds of key, such as elliptic curve ones, which parse well but are
    // refused here.
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA)
        return keys;
    // Written out anew rather than kept as given, so privatePem() has one form whatever PEM form
    // came in.
    keys.m_private = privatePemOf(key.get());
    keys.m_public = publicPemOf(key.get());
    return keys.isValid() ? keys : ServerKeys();
}

ServerKeys ServerKeys::fromFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return ServerKeys();
    }
    const ServerKeys keys = fromPrivateKey(file.read(kMaxKeyFileBytes));
    if (!keys.isValid())
        *error = QStringLiteral("%1 holds no RSA private key").arg(path);
    return keys;
}

ServerKeys ServerKeys::inFolder(const QString &folder, QString *error)
{
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot make the folder %1").arg(folder);
        return ServerKeys();
    }
    const QString real = OwnFiles::checkFolder(folder, error);
    if (real.isEmpty())
        return ServerKeys();
    const QString path = QDir(folder).absoluteFilePath(fileName());
    // The file is opened under the folder path checkFolder() returned; path, built from the folder
    // as given, serves the messages.
    const QByteArray nativePath = QFile::encodeName(QDir(real).filePath(fileName()));
    // Two tries: a server starting beside this one may make the pair first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // O_NOFOLLOW makes a symbolic link in the key's place an error, which ends the call below
        // instead of leading to a new pair.
        const int fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0) {
            QByteArray text;
            const bool read = readOwnKeyFile(fd, path, &text, error);
            ::close(fd);
            if (!read)
                return ServerKeys();
            const ServerKeys keys = fromPrivateKey(text);
            // An unusable file is left in place and reported, never replaced: only a missing one
            // leads to a new pair.
            if (!keys.isValid())
                *error = QStringLiteral("%1 holds no RSA private key; remove it to have a new "
                                        "pair made")
                             .arg(path);
            return keys;
        }
        if (errno != ENOENT) {
            *error = QStringLiteral("cannot read %1: %2").arg(path, qt_error_string(errno));
            return ServerKeys();
        }

        const ServerKeys made = generate();
        if (!made.isValid()) {
            *error = QStringLiteral("cannot make a key pair");
            return ServerKeys();
        }
        // Written whole under another name, its owner's only from the start, then put in place
        // unless another has been meanwhile.
        QByteArray temporary = nativePath + ".XXXXXX";
        // mkostemp() writes the name it chose into temporary, which link() and unlink() then use.
        // It lies in the key's own folder because a hard link cannot cross file systems.
        const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (out < 0) {
            *error = QStringLiteral("cannot write into %1: %2").arg(folder, qt_error_string(errno));
            return ServerKeys();
        }
        // Synced before the link, so the final name does not appear ahead of the contents.
        const bool written = writeAll(out, made.privatePem()) && ::fsync(out) == 0;
        ::close(out);
        // link() fails with EEXIST where a rename would replace the file, so the first server's
        // pair stands and the loser reads it on the second try.
        const bool placed = written && ::link(temporary.constData(), nativePath.constData()) == 0;
        // Saved now, since unlink() may overwrite errno.
        const int linkError = errno;
        ::unlink(temporary.constData());
        if (placed)
            return made;
        if (!written || linkError != EEXIST) {
            *error = QStringLiteral("cannot write %1: %2")
                         .arg(path, qt_error_string(written ? linkError : EIO));
            return ServerKeys();
        }
    }
    *error = QStringLiteral("cannot read %1").arg(path);
    return ServerKeys();
}

bool ServerKeys::writeClientSettings(const QString &path, QString *error) const
{
    // The key's line, in the form the settings read (a quoted text with its line ends escaped);
    // every other line of the file, the user's comments too, stays as it is.
    const QByteArray keyLine
        = "rsaPublicKey=\"" + m_public.trimmed().replace('\n', "\\n") + "\\n\"";
    QFile current(path);
    QList<QByteArray> lines;
    if (current.exists()) {
        if (!current.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1").arg(path);
            return false;
        }
        lines = current.readAll().split('\n');
        current.close();
        // "a\nb\n" splits into "a", "b" and an empty piece; without dropping that piece, each run
        // would add a blank line at the end.
        if (!lines.isEmpty() && lines.constLast().isEmpty())
            lines.removeLast();
    }
    const auto isSection = [](const QByteArray &line) { return line.trimmed().startsWith('['); };
    // The whole name before the equals sign must match, so a commented-out "; rsaPublicKey=" line
    // is kept.
    const auto isKey = [](const QByteArray &line) {
        const int equals = line.indexOf('=');
        return equals > 0 && line.left(equals).trimmed() == "rsaPublicKey";
    };
    QByteArray section;
    int sectionEnd = -1; // where the key goes when the [crypto] section has none
    bool written = false;
    for (int i = 0; i < lines.size(); ++i) {
        if (isSection(lines.at(i))) {
            section = lines.at(i).trimmed();
            if (section == "[crypto]")
                sectionEnd = i + 1;
        } else if (section == "[crypto]") {
            if (isKey(lines.at(i))) {
                if (written) {
                    // The first key line was replaced, so repeats go; stepping i back makes the
                    // loop look at the line that moved into this place.
                    lines.removeAt(i--);
                    continue;
                }
                lines[i] = keyLine;
                written = true;
            } else if (!lines.at(i).trimmed().isEmpty()) {
                // Only lines with text move the mark. With "[crypto]", "a=1", "" and "[net]" at 0
                // to 3 it stops at 2, so the key lands before the blank line.
                sectionEnd = i + 1;
            }
        }
    }
    if (!written && sectionEnd >= 0) {
        lines.insert(sectionEnd, keyLine);
    } else if (!written) {
        if (!lines.isEmpty())
            lines.append(QByteArray());
        lines << "[crypto]" << keyLine;
    }
    // QSaveFile replaces the settings only on commit(), so a failed write leaves the old file
    // whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(lines.join('\n') + '\n') < 0
        || !file.commit()) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

} // namespace Viroz

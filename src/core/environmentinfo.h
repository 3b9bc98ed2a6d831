#pragma once

#include <QMutex>
#include <QObject>
#include <QString>

#include <memory>

namespace Viroz {

class environmentbase;

// The process-wide device description. Each value is asked of the platform layer until it is
// non-empty and then kept for the rest of the run. Thread-safe.
class environmentinfo : public QObject
{
    Q_OBJECT
public:
    static environmentinfo *instance();

    // A cache over platform, which it takes over; instance() uses this machine's layer.
    explicit environmentinfo(environmentbase *platform, QObject *parent = nullptr);
    ~environmentinfo() override;

    QString getMac();
    QString getGuid();
    QString getAppVersion();
    QString getVersionType();
    QString getVendor();
    QString getOSType();
    QString getScreenResolution();
    QString getCHID();

private:
    QString cached(QString &value, QString (environmentbase::*ask)());

    std::unique_ptr<environmentbase> platformInfo;
    QMutex mutex;
    QString mac;
    QString guid;
    QString appVersion;
    QString versionType;
    QString vendor;
    QString osType;
    QString screenResolution;
    QString chid;
};

} // namespace Viroz

#include "localserver/log/serverlogging.h"

Q_LOGGING_CATEGORY(lcLocalServer, "viroz.localserver")

/*
 * Defines the lcDownload logging category object that the header declares.
 */
#include "download/DownloadLog.h"

Q_LOGGING_CATEGORY(lcDownload, "installtool.download")

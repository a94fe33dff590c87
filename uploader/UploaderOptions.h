#pragma once

#include "uploader/Uploader.h"

#include <QString>
#include <QStringList>

namespace uploader {

struct UploaderOptions
{
    Endpoints endpoints;
    bool once = false;
    UploaderSettings settings;
};

struct ParsedOptions
{
    UploaderOptions options;
    bool help = false;
    // What is wrong with the command line; empty when nothing is.
    QString error;
};

// The command line without the program name.
ParsedOptions parseOptions(const QStringList& arguments);
QString usage();

} // namespace uploader

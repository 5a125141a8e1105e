/*
 * Turns a command-line argument into the path box's text, and separates parameter files from other
 * inputs by their extension alone.
 */
#include "app/startup_path.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace quillwave::app {

QString startupPath(const QString& argument)
{
    const QUrl url(argument);
    const QString path = url.isLocalFile() ? url.toLocalFile() : argument;
    if (path.isEmpty())
        return path;
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

bool isParameterFileName(const QString& path) { return path.endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive); }

} // namespace quillwave::app

#include "app/recording_filters.h"

#include <QCoreApplication>

#include "decode/readable_formats.h"

namespace quillwave::app {
namespace {

// The texts' context for translation.
struct RecordingFilters {
    Q_DECLARE_TR_FUNCTIONS(RecordingFilters)
};

// Both cases: the file dialog may match names exactly.
QString recordingPatterns()
{
    QStringList patterns;
    for (const std::string& extension : decode::readableExtensions()) {
        const QString e = QString::fromStdString(extension);
        patterns << QStringLiteral("*.") + e << QStringLiteral("*.") + e.toUpper();
    }
    return patterns.join(QLatin1Char(' '));
}

} // namespace

QStringList recordingNameFilters()
{
    return {RecordingFilters::tr("録音 (%1)").arg(recordingPatterns()), RecordingFilters::tr("すべてのファイル (*)")};
}

} // namespace quillwave::app

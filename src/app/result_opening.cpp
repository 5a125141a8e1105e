/*
 * Settles which two files a result window opens for a chosen parameter file. chooseResultFiles
 * reads the parameter file first and stops with a warning when that fails, then gathers the
 * recordings beside it through recordingsBeside: exactly one is taken as is, otherwise a file
 * dialog asks, and cancelling it leaves the recording empty. QFile's encodeName and decodeName
 * carry paths between std::string and QString.
 */
#include "app/result_opening.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/recording_filters.h"
#include "app/window_language.h"
#include "decode/readable_formats.h"
#include "output/file_names.h"
#include "output/parameter_file_reader.h"
#include "platform/messages.h"

namespace quillwave::app {
namespace {

// The texts' context for translation.
struct ResultOpening {
    // Gives the struct a static tr under the context ResultOpening; it has no other member.
    Q_DECLARE_TR_FUNCTIONS(ResultOpening)
};

QString fromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string toPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The recording the user picks for `parameterFile`, or empty; `candidates` are offered first.
std::string askForRecording(QWidget& parent, const std::string& parameterFile,
                            const std::vector<std::string>& candidates)
{
    const QFileInfo dat(fromPath(parameterFile));
    QFileDialog dialog(&parent, ResultOpening::tr("%1 の録音を選ぶ").arg(dat.fileName()));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(recordingNameFilters());
    dialog.setDirectory(dat.absolutePath());
    // With several candidates the first in sorted order is preselected by its name alone, as the
    // directory is already set.
    if (!candidates.empty())
        dialog.selectFile(QFileInfo(fromPath(candidates.front())).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return toPath(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

} // namespace

std::vector<std::string> recordingsBeside(const std::string& parameterFile)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(parameterFile).parent_path();
    std::vector<std::string> found;
    std::error_code ec;
    // An iteration error ends the loop quietly, keeping what was found so far; an empty folder
    // part means the current directory.
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        // Built from the parameter file's own folder part rather than the iterator's path, so for
        // a bare voice.dat the candidate is take.wav, not ./take.wav, and its derived parameter
        // file path is spelled like parameterFile in the comparison below.
        const std::string path = (folder / it->path().filename()).string();
        // The plain conversion's rule and the decoder's agree for NAME.wav: both give NAME.dat.
        if (it->is_regular_file(ec) && decode::hasReadableExtension(path) &&
            decodedParameterFilePath(path) == parameterFile)
            found.push_back(path);
    }
    // Sorting makes the result, and the dialog's preselection, independent of the order the
    // directory lists its entries.
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<ResultFiles> chooseResultFiles(QWidget& parent, const QString& parameterFile)
{
    const std::string dat = toPath(parameterFile);
    // Anything but a parameter file is refused before a recording is looked for.
    const ParameterFileRead read = readParameterFile(dat);
    if (!read.ok()) {
        QMessageBox::warning(&parent, ResultOpening::tr("結果を開く"),
                             ResultOpening::tr("パラメータファイルを読み込めませんでした") + QStringLiteral("\n") +
                                 QDir::toNativeSeparators(parameterFile) + QStringLiteral(": ") +
                                 QString::fromStdString(messages::localized(describeFault(read), windowLanguage())));
        return std::nullopt;
    }
    const std::vector<std::string> candidates = recordingsBeside(dat);
    ResultFiles files;
    files.outputPath = dat;
    // With no candidate the dialog opens with nothing preselected; with several it preselects the
    // first.
    files.inputPath = candidates.size() == 1 ? candidates.front() : askForRecording(parent, dat, candidates);
    return files;
}

} // namespace quillwave::app

#pragma once
#include <QDialog>
#include <map>

#include "app/control_ids.h"
#include "app/dialog_job_host.h"
#include "app/result_windows.h"
#include "job/conversion_job.h"
#include "job/job_state.h"
#include "platform/clock.h"

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quillwave::app {

// The main window: the WAVE file's path, the options, and the convert and exit buttons. The
// convert button hands ConversionJob (which says how a job and its window meet) a request
// made from the widgets; while a job runs, the exit button and a close request ask it to
// stop, and a close request (or a quit) ends the window once the job has shown its message.
// A parameter file made before (opened with 結果を開く…, Ctrl+O or dropped on the window)
// opens in a result window. On request (他の形式も変換), a recording the plain conversion
// refuses is decoded first, as `convert --decode` does; without it all stays as it was.
class ConverterDialog final : public QDialog {
    Q_OBJECT

public:
    explicit ConverterDialog(const Clock& clock = systemClock(), QWidget* parent = nullptr);
    ~ConverterDialog() override;

    // The browse button's file type: as the user reads it, and as the file dialog takes it.
    static QString waveFilterDescription();
    static QString waveFilter();

    QLineEdit* pathBox() const { return path_; }
    QPushButton* button(int controlId) const;
    QPushButton* openResultButton() const { return openResult_; }
    QCheckBox* decodeBox() const { return decode_; }
    QRadioButton* radio(int controlId) const;
    DialogJobHost& host() { return host_; }
    ConversionJob& job() { return job_; }
    const JobState& state() const { return state_; }
    ResultWindows& results() { return results_; }

    // What the convert button asks for: the path as typed, the options as the radio buttons
    // stand (the last checked frame length of 1/20, 1/30 and 1/60 s wins; 1/15 s when none is),
    // with the decoder when 他の形式も変換 is checked.
    ConversionRequest request() const;

    // Opens the result window of a parameter file with its recording (found beside it, or
    // picked by the user); a file that is no parameter file is refused with a message.
    void openResult(const QString& parameterFile);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createControls();
    void onBrowse();
    void onConvert();
    void onExit();
    void onOpenResult();

    // Declared first so it outlives the host and the job.
    JobState state_;
    QLineEdit* path_ = nullptr;
    std::map<int, QPushButton*> buttons_;
    QPushButton* openResult_ = nullptr;
    QCheckBox* decode_ = nullptr;
    std::map<int, QRadioButton*> radios_;
    DialogJobHost host_;
    ConversionJob job_;
    ResultWindows results_;
    bool endAfterJob_ = false;
};

} // namespace quillwave::app

#pragma once
#include <QFutureWatcher>
#include <QWidget>
#include <array>

#include "analysis/frame_geometry.h"

#include "app/audio_output.h"
#include "app/result_data.h"
#include "app/result_export.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace quillwave::app {

class AudioPlayer;
class PreviewScore;
class PreviewTrack;
class ResultView;

// What one finished conversion sounds and looks like: the picture of the input with the
// voices' tracks, playing of the original and of the preview, and export. Not modal; it
// loads its files off the UI thread and fills in when they are ready.
class ResultWindow final : public QWidget {
    Q_OBJECT

public:
    ResultWindow(ResultFiles files, AudioOutput& audio, QWidget* parent = nullptr);
    ~ResultWindow() override;

    const ResultFiles& files() const { return files_; }
    // Whether loading has finished (successfully or not).
    bool isLoaded() const { return loaded_; }
    // Waits for loading to finish (tests).
    void waitUntilLoaded();
    const ResultData& data() const { return data_; }

    QPushButton* playButton() const { return play_; }
    QRadioButton* originalChoice() const { return original_; }
    QRadioButton* previewChoice() const { return preview_; }
    // How the preview sounds (サイン, 矩形, YM2612, SN76489×2), and whether its voices follow their sounds.
    QComboBox* previewKindChoice() const { return previewKind_; }
    QCheckBox* trackToggle() const { return track_; }
    QCheckBox* voiceToggle(int voice) const { return voices_[static_cast<std::size_t>(voice)]; }
    QPushButton* exportButton() const { return export_; }
    QLabel* readout() const { return readout_; }
    // The figures of the preview being heard (STOI, LSD), once scored.
    QLabel* scoreLabel() const { return score_; }
    // What scores the preview; none without a parameter file or without the recording.
    PreviewScore* previewScore() const { return previewScore_; }
    ResultView* view() const { return view_; }
    AudioPlayer* player() const { return player_; }
    // The preview's render; none when the parameter file could not be read.
    PreviewTrack* previewTrack() const { return previewTrack_; }

    // The player's tooltip when nothing can be played, and what the window says when the
    // parameter file cannot be read, as the user reads them.
    static QString noOutputTip();
    static QString noParametersText();

    void stopPlayback();

    // Saves one export to `path`, as 書き出し… does once a file is chosen. Fails with what went
    // wrong, which the user is also shown.
    Result<void> exportTo(ResultExportKind kind, const QString& path);

private:
    void createControls();
    void createShortcuts();
    void onLoaded();
    void togglePlay();
    void showPlaying(bool playing);
    void showHover(double seconds, double hz);
    void setPlayControlsEnabled(bool enabled, const QString& tip);
    void setPreviewControlsEnabled(bool enabled, const QString& tip);
    void showPreview();
    void showRenderProgress(int percent);
    void showWithoutRecording();
    void showNotes();
    void showScore();
    void chooseExport();

    ResultFiles files_;
    AudioOutput& audio_;
    ResultData data_;
    bool loaded_ = false;
    QFutureWatcher<Result<ResultData>> loading_;

    AudioPlayer* player_ = nullptr;
    PreviewTrack* previewTrack_ = nullptr;
    PreviewScore* previewScore_ = nullptr;
    ResultView* view_ = nullptr;
    QPushButton* play_ = nullptr;
    QRadioButton* original_ = nullptr;
    QRadioButton* preview_ = nullptr;
    QComboBox* previewKind_ = nullptr;
    QCheckBox* track_ = nullptr;
    std::array<QCheckBox*, kVoiceCount> voices_{};
    QPushButton* zoomIn_ = nullptr;
    QPushButton* zoomOut_ = nullptr;
    QPushButton* export_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* readout_ = nullptr;
    QString recordingNote_; // why there is no recording, while there is none
    QLabel* score_ = nullptr;
};

// "voice.dat - Quillwave" for the parameter file voice.dat.
QString resultWindowTitle(const std::string& outputPath);

} // namespace quillwave::app

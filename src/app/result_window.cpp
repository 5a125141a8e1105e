/*
 * Shows one result: its picture, playback of the original and of a preview, and its exports. The
 * constructor builds every control disabled and starts loadResult on a worker thread; onLoaded
 * runs once when that ends, fills the view, makes the AudioPlayer and, when the parameter file
 * loaded, the PreviewTrack and, with a loaded recording, the PreviewScore. Handlers connected
 * before loading check player_ and previewTrack_ for null. The status label is shared by load
 * errors, render progress, lasting notes and export messages, each replacing the last.
 */
#include "app/result_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

#include "app/appearance.h"
#include "app/audio_player.h"
#include "app/flow_layout.h"
#include "app/preview_score.h"
#include "app/preview_track.h"
#include "app/result_view.h"
#include "app/window_language.h"
#include "draw/note_names.h"
#include "draw/track_painter.h"
#include "platform/messages.h"

namespace quillwave::app {

QString ResultWindow::noOutputTip() { return tr("音声の出力先が見つからないため再生できません"); }

QString ResultWindow::noParametersText() { return tr("パラメータファイルを読み込めませんでした"); }

namespace {

QString fromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string toPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

} // namespace

QString resultWindowTitle(const std::string& outputPath)
{
    return QFileInfo(fromPath(outputPath)).fileName() + QStringLiteral(" - Quillwave");
}

ResultWindow::ResultWindow(ResultFiles files, AudioOutput& audio, QWidget* parent)
    : QWidget(parent, Qt::Window), files_(std::move(files)), audio_(audio)
{
    // Qt deletes the window when it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(resultWindowTitle(files_.outputPath));
    setWindowIcon(applicationIcon());
    createControls();
    connect(&loading_, &QFutureWatcher<Result<ResultData>>::finished, this, &ResultWindow::onLoaded);
    // The worker gets its own copy of the files, so it reads nothing of the window while running.
    loading_.setFuture(QtConcurrent::run([files = files_] { return loadResult(files); }));
}

ResultWindow::~ResultWindow()
{
    // The loader holds only its own copies; waiting keeps it from outliving the program.
    loading_.waitForFinished();
}

void ResultWindow::waitUntilLoaded()
{
    // Waiting alone does not deliver finished to onLoaded; calling it here makes the data ready at
    // once, and loaded_ keeps the later signal from loading it twice.
    loading_.waitForFinished();
    if (!loaded_)
        onLoaded();
}

namespace {

// A row of controls that wraps as a whole.
QHBoxLayout* addGroup(FlowLayout& flow, QWidget& window)
{
    auto* group = new QWidget(&window);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    flow.addWidget(group);
    return row;
}

// A button no wider than its text needs.
QPushButton* compactButton(const QString& text, QWidget& window)
{
    auto* button = new QPushButton(text, &window);
    // The width is the text plus four average characters, fixed as both minimum and maximum.
    const int width = button->fontMetrics().horizontalAdvance(text) + 4 * button->fontMetrics().averageCharWidth();
    button->setMinimumWidth(width);
    button->setMaximumWidth(width);
    return button;
}

} // namespace

void ResultWindow::createControls()
{
    auto* layout = new QVBoxLayout(this);
    // The controls wrap onto further rows when the window is narrow, so every one stays in
    // reach on a small or scaled screen.
    auto* controls = new FlowLayout(layout->spacing() * 2);
    layout->addLayout(controls);

    QHBoxLayout* playing = addGroup(*controls, *this);
    play_ = new QPushButton(tr("再生"), this);
    play_->setToolTip(tr("再生と停止（スペースキー）"));
    connect(play_, &QPushButton::clicked, this, &ResultWindow::togglePlay);
    playing->addWidget(play_);
    original_ = new QRadioButton(tr("原音"), this);
    original_->setToolTip(tr("変換前の録音を聞く"));
    preview_ = new QRadioButton(tr("プレビュー"), this);
    preview_->setToolTip(tr("パラメータファイルの6音を鳴らして聞く"));
    // The original is the starting track; showWithoutRecording switches to the preview when there
    // is no recording.
    original_->setChecked(true);
    auto* tracks = new QButtonGroup(this);
    tracks->addButton(original_);
    tracks->addButton(preview_);
    playing->addWidget(original_);
    playing->addWidget(preview_);

    QHBoxLayout* sound = addGroup(*controls, *this);
    previewKind_ = new QComboBox(this);
    // An item's index is its PreviewKind value, which the handler below casts back.
    for (int k = 0; k < kPreviewKindCount; ++k)
        previewKind_->addItem(previewKindName(static_cast<PreviewKind>(k)));
    previewKind_->setToolTip(tr("プレビューの音: サイン波、矩形波、YM2612 か SN76489×2 のエミュレーション"));
    // These handlers are connected before loading ends; until the preview track exists a change
    // only moves the control.
    connect(previewKind_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (previewTrack_ != nullptr)
            previewTrack_->setKind(static_cast<PreviewKind>(index));
    });
    sound->addWidget(previewKind_);
    track_ = new QCheckBox(tr("音を追う"), this);
    track_->setToolTip(tr("各フレームの6音を、音の高さが前のフレームから最も動かないように並べ替える"));
    connect(track_, &QCheckBox::toggled, this, [this](bool on) {
        if (previewTrack_ != nullptr)
            previewTrack_->setTracked(on);
    });
    sound->addWidget(track_);

    QHBoxLayout* voices = addGroup(*controls, *this);
    for (int v = 0; v < kVoiceCount; ++v) {
        auto* toggle = new QCheckBox(tr("音%1").arg(v), this);
        toggle->setChecked(true);
        toggle->setToolTip(tr("プレビューで音%1を鳴らす").arg(v));
        // Toggles are numbered from 0, the same index setMuted receives.
        voices_[static_cast<std::size_t>(v)] = toggle;
        voices->addWidget(toggle);
        connect(toggle, &QCheckBox::toggled, this, [this, v](bool on) {
            if (previewTrack_ != nullptr)
                previewTrack_->setMuted(v, !on);
        });
    }

    QHBoxLayout* tools = addGroup(*controls, *this);
    zoomIn_ = compactButton(tr("＋"), *this);
    zoomIn_->setToolTip(tr("時間軸を拡大（＋キー、↑キー、ホイール）"));
    zoomOut_ = compactButton(QStringLiteral("−"), *this);
    zoomOut_->setToolTip(tr("時間軸を縮小（−キー、↓キー、ホイール）"));
    tools->addWidget(zoomIn_);
    tools->addWidget(zoomOut_);
    export_ = new QPushButton(tr("書き出し…"), this);
    export_->setToolTip(tr("プレビューのWAVE、CSV、JSON、図、チップのVGMをファイルに保存する"));
    tools->addWidget(export_);
    connect(export_, &QPushButton::clicked, this, &ResultWindow::chooseExport);

    view_ = new ResultView(this);
    layout->addWidget(view_, 1);
    connect(zoomIn_, &QPushButton::clicked, view_, &ResultView::zoomIn);
    connect(zoomOut_, &QPushButton::clicked, view_, &ResultView::zoomOut);
    connect(view_, &ResultView::hovered, this, &ResultWindow::showHover);

    status_ = new QLabel(tr("読み込み中…"), this);
    readout_ = new QLabel(this);
    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    score_ = new QLabel(this);
    score_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    score_->setToolTip(tr("プレビューが原音にどれだけ近いか: STOI は聞き取りやすさ（0〜1、高いほど近い）、"
                          "LSD は1/3オクターブごとの音量の差（dB、低いほど近い）。消した音も反映されます"));
    // Long texts never widen the window: the readout is cut off at its edge, and a note (why the
    // recording is missing, an export written) takes a further line instead, so that it is read whole.
    for (QLabel* label : {readout_, status_})
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    status_->setWordWrap(true);
    // The readout takes the larger share: it is what the pointer reads, and the longest.
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(readout_, 2);
    bottom->addWidget(status_, 1);
    // Shown once there is a recording to score against.
    bottom->addWidget(score_);
    // Hidden until onLoaded finds a loaded recording.
    score_->hide();
    layout->addLayout(bottom);

    createShortcuts();
    // Everything that needs the loaded data starts disabled; onLoaded enables what the result
    // allows.
    setPlayControlsEnabled(false, QString());
    setPreviewControlsEnabled(false, QString());
    export_->setEnabled(false);
    resize(960, 540);
}

void ResultWindow::createShortcuts()
{
    // Anywhere in the window, whichever control has the focus: the keys need no click into
    // the picture first.
    const auto onKeys = [this](std::initializer_list<QKeySequence> keys, auto action) {
        for (const QKeySequence& key : keys) {
            auto* shortcut = new QShortcut(key, this);
            connect(shortcut, &QShortcut::activated, this, action);
        }
    };
    onKeys({QKeySequence(Qt::Key_Space)}, [this] { togglePlay(); });
    onKeys({QKeySequence(Qt::Key_Plus), QKeySequence(Qt::KeypadModifier | Qt::Key_Plus), QKeySequence(Qt::Key_Equal),
            QKeySequence(Qt::Key_Up)},
           [this] { view_->zoomIn(); });
    onKeys({QKeySequence(Qt::Key_Minus), QKeySequence(Qt::KeypadModifier | Qt::Key_Minus), QKeySequence(Qt::Key_Down)},
           [this] { view_->zoomOut(); });
    onKeys({QKeySequence(Qt::Key_Left)}, [this] { view_->scrollBy(-1); });
    onKeys({QKeySequence(Qt::Key_Right)}, [this] { view_->scrollBy(1); });
}

void ResultWindow::setPlayControlsEnabled(bool enabled, const QString& tip)
{
    // An empty tip leaves each control's own tooltip in place.
    for (QWidget* w :
         {static_cast<QWidget*>(play_), static_cast<QWidget*>(original_), static_cast<QWidget*>(preview_)}) {
        w->setEnabled(enabled);
        if (!tip.isEmpty())
            w->setToolTip(tip);
    }
}

void ResultWindow::setPreviewControlsEnabled(bool enabled, const QString& tip)
{
    previewKind_->setEnabled(enabled);
    track_->setEnabled(enabled);
    for (QCheckBox* toggle : voices_) {
        toggle->setEnabled(enabled);
        if (!tip.isEmpty())
            toggle->setToolTip(tip);
    }
}

void ResultWindow::onLoaded()
{
    // Runs once, from the finished signal or from waitUntilLoaded, whichever comes first.
    if (loaded_)
        return;
    loaded_ = true;
    Result<ResultData> loaded = loading_.result();
    // On failure only the status says why; every control that needs data stays disabled.
    if (!loaded) {
        status_->setText(tr("読み込めませんでした: %1")
                             .arg(QString::fromStdString(messages::localized(loaded.message(), windowLanguage()))));
        return;
    }
    data_ = std::move(*loaded);
    status_->clear();
    view_->setScene(data_.scene);

    // The player is made only now, at the loaded sample rate, and is owned by the window.
    player_ = new AudioPlayer(audio_, data_.sampleRate, this);
    player_->setSamples(AudioPlayer::Track::Original, data_.original);
    // The player's frame becomes seconds at the result's rate: frame 66150 at 44100 Hz is 1.5 s.
    connect(player_, &AudioPlayer::positionChanged, this,
            [this](qint64 frame) { view_->setPlayhead(double(frame) / data_.sampleRate); });
    connect(player_, &AudioPlayer::playingChanged, this, &ResultWindow::showPlaying);
    connect(view_, &ResultView::seekRequested, this,
            [this](double seconds) { player_->seek(std::llround(seconds * data_.sampleRate)); });
    // Only the original button is watched: in the exclusive group choosing the preview toggles it
    // off, which selects the preview track.
    connect(original_, &QRadioButton::toggled, this,
            [this](bool on) { player_->select(on ? AudioPlayer::Track::Original : AudioPlayer::Track::Preview); });

    // Without an audio output the play controls stay off and their tooltips say why.
    if (player_->canPlay())
        setPlayControlsEnabled(true, QString());
    else
        setPlayControlsEnabled(false, noOutputTip());

    // Returning here leaves previewTrack_ null, so the preview handlers and chooseExport do
    // nothing and exportTo fails.
    if (!data_.parameters) {
        // The original still plays; the preview and the exports need the parameter file.
        preview_->setEnabled(false);
        preview_->setToolTip(noParametersText());
        setPreviewControlsEnabled(false, noParametersText());
        status_->setText(noParametersText());
        return;
    }
    // Only a recording that loaded is scored against; otherwise a note says what became of it.
    if (data_.recording == RecordingState::Loaded) {
        previewScore_ = new PreviewScore(data_.original, data_.sampleRate, this);
        connect(previewScore_, &PreviewScore::scored, this, &ResultWindow::showScore);
        score_->show();
    } else {
        showWithoutRecording();
    }
    previewTrack_ = new PreviewTrack(data_.parameters, data_.sampleRate, data_.preview, this);
    connect(previewTrack_, &PreviewTrack::rendered, this, &ResultWindow::showPreview);
    connect(previewTrack_, &PreviewTrack::progressed, this, &ResultWindow::showRenderProgress);
    // Puts the track's current render into the player and the status at once, before any rendered
    // signal.
    showPreview();
    setPreviewControlsEnabled(true, QString());
    export_->setEnabled(true);
}

void ResultWindow::showWithoutRecording()
{
    // The tracks and the preview need only the parameter file.
    preview_->setChecked(true);
    // Checking the preview above turns the original off, which selects the preview track in the
    // player. The original is disabled here only when playing works; otherwise it is already
    // disabled with a tooltip naming the missing output, which this would overwrite.
    if (player_->canPlay()) {
        original_->setEnabled(false);
        original_->setToolTip(tr("録音がないため原音は聞けません"));
    }
    // Empty when no recording was named.
    const QString name = QFileInfo(fromPath(files_.inputPath)).fileName();
    switch (data_.recording) {
    case RecordingState::Unreadable:
        recordingNote_ =
            tr("録音 %1 を読み込めませんでした: %2")
                .arg(name, QString::fromStdString(messages::localized(data_.recordingMessage, windowLanguage())));
        break;
    case RecordingState::Mismatched:
        recordingNote_ = tr("%1 は長さが合わないため、このパラメータファイルの録音ではありません").arg(name);
        break;
    // Covers Missing; a loaded recording never reaches this function.
    default: recordingNote_ = tr("録音なし: 6音の軌跡とプレビューだけを表示しています"); break;
    }
}

void ResultWindow::showPreview()
{
    const PreviewRender& render = previewTrack_->render();
    // Swapped in under a running stream: playing goes on at the same sample.
    player_->setSamples(AudioPlayer::Track::Preview, samplesOf(render));
    if (previewScore_ != nullptr) {
        previewScore_->setPreview(render);
        // The old score no longer applies; it reads as in progress until scored arrives.
        score_->setText(tr("評価中…"));
    }
    showNotes();
}

void ResultWindow::showNotes()
{
    // What always holds for this result; a passing message (an export written) gives way to it.
    QStringList notes;
    if (!recordingNote_.isEmpty())
        notes << recordingNote_;
    const PreviewRender& render = previewTrack_->render();
    // The limited span is shown in seconds: 22050 samples at 44100 Hz reads 0.50.
    if (render->limitedSamples > 0)
        notes << tr("プレビューは6音の合計が大きい所（%1 秒分）で音量を抑えています")
                     .arg(double(render->limitedSamples) / render->sampleRate, 0, 'f', 2);
    // Replaces whatever the status showed, such as render progress or an export message.
    status_->setText(notes.join(QStringLiteral("　")));
}

void ResultWindow::showRenderProgress(int percent)
{
    status_->setText(
        tr("%1 のプレビューを作成中… %2%").arg(previewKindName(previewTrack_->choice().kind)).arg(percent));
}

void ResultWindow::showScore()
{
    // No text is set until figures exist.
    if (previewScore_->figures())
        score_->setText(
            tr("プレビューの近さ: %1").arg(QString::fromStdString(score::figuresText(*previewScore_->figures()))));
}

void ResultWindow::chooseExport()
{
    if (previewTrack_ == nullptr)
        return;
    const std::vector<ResultExportChoice>& choices = resultExportChoices();
    QFileDialog dialog(this, tr("書き出し"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const ResultExportChoice& c : choices)
        filters << c.filter;
    dialog.setNameFilters(filters);
    // Each type chosen in the dialog refills the default suffix and the suggested name, replacing
    // a name typed so far.
    const auto offer = [&](const ResultExportChoice& c) {
        dialog.setDefaultSuffix(c.suffix);
        dialog.selectFile(fromPath(suggestedExportPath(c.kind, files_.outputPath)));
    };
    offer(choices.front());
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        for (const ResultExportChoice& c : choices)
            if (c.filter == filter)
                offer(c);
    });
    // Cancelling, or an empty selection, writes nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    // A name typed with a known ending says what it wants; otherwise the chosen type does.
    const ResultExportChoice* chosen = &choices.front();
    for (const ResultExportChoice& c : choices)
        if (c.filter == dialog.selectedNameFilter())
            chosen = &c;
    const auto typed = [&path](const ResultExportChoice& c) {
        return QFileInfo(path).suffix().compare(c.suffix, Qt::CaseInsensitive) == 0;
    };
    // out.json under the CSV filter writes JSON; an ending of vgm under a non-VGM filter picks the
    // first entry with it, the YM2612 one.
    if (!typed(*chosen))
        for (const ResultExportChoice& c : choices)
            if (typed(c)) {
                chosen = &c;
                break;
            }
    // The window has shown how it went.
    static_cast<void>(exportTo(chosen->kind, path));
}

Result<void> ResultWindow::exportTo(ResultExportKind kind, const QString& path)
{
    // Starts as a failure so that, without a preview track, the warning names the missing
    // parameter file.
    Result<void> written = Failure{noParametersText().toStdString()};
    if (previewTrack_ != nullptr) {
        // Drawing the picture of a long recording takes a few seconds.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // What is saved is what the toggles say, also when they were just changed.
        previewTrack_->waitUntilRendered();
        written = writeResultExport(kind, *previewTrack_, data_.scene, files_, toPath(path));
        QApplication::restoreOverrideCursor();
    }
    // Success shows in the status line, a failure as a warning dialog naming the path.
    if (written.ok())
        status_->setText(tr("書き出しました: %1").arg(QFileInfo(path).fileName()));
    else
        QMessageBox::warning(this, tr("書き出し"),
                             QDir::toNativeSeparators(path) + QStringLiteral("\n") +
                                 QString::fromStdString(written.message()));
    return written;
}

void ResultWindow::togglePlay()
{
    // The space shortcut reaches here even while the button is disabled, so that state is checked
    // too.
    if (player_ == nullptr || !play_->isEnabled())
        return;
    if (player_->isPlaying()) {
        player_->stop();
        return;
    }
    // A false return means the output could not be opened, and the status says so.
    if (!player_->play())
        status_->setText(tr("音声の出力を開けませんでした"));
}

void ResultWindow::stopPlayback()
{
    if (player_ != nullptr)
        player_->stop();
}

void ResultWindow::showPlaying(bool playing)
{
    play_->setText(playing ? tr("停止") : tr("再生"));
    // Starting play brings back the lasting notes in place of a passing message; without a preview
    // the status is just cleared.
    if (playing && previewTrack_ != nullptr)
        showNotes();
    else if (playing)
        status_->clear();
}

void ResultWindow::showHover(double seconds, double hz)
{
    if (seconds < 0.0) {
        readout_->clear();
        return;
    }
    // The readout gives the nearest note and its offset in cents, with a + for zero or above.
    const draw::Note note = draw::nearestNote(hz);
    QString text = tr("%1 秒　%2 Hz（%3 %4%5 セント）")
                       .arg(seconds, 0, 'f', 3)
                       .arg(hz, 0, 'f', 1)
                       .arg(QString::fromStdString(note.name))
                       .arg(note.cents >= 0 ? QStringLiteral("+") : QString())
                       .arg(note.cents);
    if (data_.parameters) {
        const draw::VoiceReading voice = draw::nearestVoice(*data_.parameters, seconds, hz);
        // A negative voice means none is sounding near that time and frequency.
        if (voice.voice >= 0)
            text += tr("　最も近い音: 音%1 %2 Hz レベル %3").arg(voice.voice).arg(voice.hz, 0, 'f', 1).arg(voice.level);
        else
            text += tr("　鳴っている音なし");
    }
    readout_->setText(text);
}

} // namespace quillwave::app

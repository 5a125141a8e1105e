#include "app/converter_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <QUrl>

#include "app/appearance.h"
#include "app/dialog_units.h"
#include "app/recording_filters.h"
#include "app/result_opening.h"
#include "app/startup_path.h"
#include "decode/decoded_input.h"
#include "decode/readable_formats.h"

namespace quillwave::app {
namespace {

// The group's frame runs through the middle of its title, as the layout was drawn for; the
// toolkit's own style puts the title above the frame, so the frame's top edge would cut
// through the first button of each group.
const char* const kGroupBoxStyle =
    "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.5em; }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px; padding: 0 2px; }";

// The local files among the dropped items whose names are `wanted`.
QStringList droppedFiles(const QMimeData* mime, bool (*wanted)(const QString&))
{
    QStringList files;
    if (mime == nullptr || !mime->hasUrls())
        return files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile() && wanted(url.toLocalFile()))
            files << QDir::toNativeSeparators(url.toLocalFile());
    return files;
}

bool isWaveName(const QString& path) { return path.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive); }
bool isReadableName(const QString& path) { return decode::hasReadableExtension(QFile::encodeName(path).toStdString()); }

// The recordings among them: WAVE files, or with the decoder every file it reads.
QStringList droppedRecordings(const QMimeData* mime, bool decoding)
{
    return droppedFiles(mime, decoding ? isReadableName : isWaveName);
}
QStringList droppedResults(const QMimeData* mime) { return droppedFiles(mime, isParameterFileName); }

} // namespace

// Two blanks after "File" and full-width parentheses around the pattern; the filter adds the
// pattern itself in the file dialog's notation.
QString ConverterDialog::waveFilterDescription() { return tr("WAVE File  （ *.wav ）"); }
QString ConverterDialog::waveFilter() { return waveFilterDescription() + QStringLiteral("(*.wav)"); }

ConverterDialog::ConverterDialog(const Clock& clock, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      host_(state_, *this), job_(host_, state_, clock)
{
    setFont(dialogFont());
    setWindowTitle(QStringLiteral("Quillwave"));
    setWindowIcon(applicationIcon());
    setAcceptDrops(true);
    createControls();

    // Only the super optimisation is the user's choice: one frame length, no stagger.
    radio(control::kFrames60)->setChecked(true);
    radio(control::kStaggerOff)->setChecked(true);
    radio(control::kFourPasses)->setChecked(true);
    for (int id :
         {control::kFrames15, control::kFrames20, control::kFrames30, control::kStaggerOn, control::kStaggerOff})
        radio(id)->setEnabled(false);
    // Where the options that are fixed here can be chosen.
    for (const auto& [id, fps] :
         {std::pair{control::kFrames15, 15}, {control::kFrames20, 20}, {control::kFrames30, 30}})
        radio(id)->setToolTip(tr("コマンドラインで使えます: quillwave-cli convert --fps %1").arg(fps));
    for (int id : {control::kStaggerOn, control::kStaggerOff})
        radio(id)->setToolTip(tr("コマンドラインで使えます: quillwave-cli convert --stagger"));
    path_->setFocus();

    auto* open = new QShortcut(QKeySequence::Open, this);
    connect(open, &QShortcut::activated, this, &ConverterDialog::onOpenResult);
}

ConverterDialog::~ConverterDialog()
{
    if (state_.busy)
        requestAbort(state_, host_);
}

void ConverterDialog::createControls()
{
    const DialogUnits units = DialogUnits::forFont(font());
    setFixedSize(units.toPixels(279, 165));

    // Created in tab order; a group box comes before its buttons so they lie on top of it.
    auto* fileLabel = new QLabel(tr("ＷＡＶＥファイル"), this);
    fileLabel->setGeometry(units.toPixels(20, 15, 90, 8));

    path_ = new QLineEdit(this);
    path_->setGeometry(units.toPixels(20, 25, 180, 22));
    // A dropped file goes to the dialog, which takes its path; the box would insert a URL.
    path_->setAcceptDrops(false);

    const auto addButton = [&](int id, const QString& text, QRect geometry, void (ConverterDialog::*handler)()) {
        auto* b = new QPushButton(text, this);
        b->setGeometry(geometry);
        // No default button: Enter never converts or ends the dialog.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        buttons_[id] = b;
    };
    addButton(control::kBrowse, tr("参照"), units.toPixels(220, 25, 40, 22), &ConverterDialog::onBrowse);
    addButton(control::kConvert, tr("変換"), units.toPixels(20, 115, 40, 30), &ConverterDialog::onConvert);
    addButton(control::kExit, tr("終了"), units.toPixels(220, 115, 40, 30), &ConverterDialog::onExit);

    // Not in the Tab cycle, which stays with the path box and the three buttons; Ctrl+O
    // reaches it from the keyboard.
    openResult_ = new QPushButton(tr("結果を開く…"), this);
    openResult_->setGeometry(units.toPixels(205, 64, 55, 22));
    openResult_->setToolTip(tr("変換済みのパラメータファイル（.dat）を録音と一緒に開く（Ctrl+O）"));
    openResult_->setAutoDefault(false);
    openResult_->setFocusPolicy(Qt::ClickFocus);
    connect(openResult_, &QPushButton::clicked, this, &ConverterDialog::onOpenResult);

    // Off unless asked for, so the conversion stays as it always was; like 結果を開く… it
    // stays out of the Tab cycle.
    decode_ = new QCheckBox(tr("他の形式も変換（FLAC、MP3、22050 Hz など）"), this);
    decode_->setGeometry(units.toPixels(20, 150, 240, 10));
    decode_->setToolTip(tr("WAVE 以外の形式や、他のサンプリング周波数・ビット数・チャンネル数の録音も、読み込んで"
                           "変換する（quillwave-cli convert --decode と同じ）"));
    decode_->setFocusPolicy(Qt::ClickFocus);

    struct Choice {
        int id;
        QString text;
        int x, y, width;
    };
    const auto addGroup = [&](const QString& title, QRect frame, std::initializer_list<Choice> choices) {
        auto* box = new QGroupBox(title, this);
        box->setGeometry(frame);
        box->setStyleSheet(QString::fromLatin1(kGroupBoxStyle));
        auto* group = new QButtonGroup(this);
        for (const Choice& c : choices) {
            auto* r = new QRadioButton(c.text, this);
            r->setGeometry(units.toPixels(c.x, c.y, c.width, 10));
            // The radio buttons are reached by click only; Tab skips them.
            r->setFocusPolicy(Qt::ClickFocus);
            group->addButton(r, c.id);
            radios_[c.id] = r;
        }
    };
    addGroup(tr("発音単位"), units.toPixels(153, 78, 48, 68),
             {{control::kFrames15, tr("1/15秒"), 160, 89, 35},
              {control::kFrames20, tr("1/20秒"), 160, 103, 35},
              {control::kFrames30, tr("1/30秒"), 160, 117, 35},
              {control::kFrames60, tr("1/60秒"), 160, 131, 35}});
    addGroup(tr("発音ずらし"), units.toPixels(82, 106, 48, 40),
             {{control::kStaggerOn, tr("有り"), 89, 117, 35}, {control::kStaggerOff, tr("無し"), 89, 131, 35}});
    addGroup(tr("超最適化"), units.toPixels(82, 56, 48, 40),
             {{control::kSinglePass, tr("しない"), 89, 67, 30}, {control::kFourPasses, tr("する"), 89, 81, 30}});
}

QPushButton* ConverterDialog::button(int controlId) const
{
    const auto it = buttons_.find(controlId);
    return it != buttons_.end() ? it->second : nullptr;
}

QRadioButton* ConverterDialog::radio(int controlId) const
{
    const auto it = radios_.find(controlId);
    return it != radios_.end() ? it->second : nullptr;
}

void ConverterDialog::onBrowse()
{
    // Works during a job too: the job already holds its path.
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("wav"));
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (decode_->isChecked()) {
        dialog.setNameFilters(recordingNameFilters());
    } else {
        dialog.setNameFilter(waveFilter());
        // The file dialog collapses the two blanks of the description; its own list of types
        // shows the text as written.
        if (auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            types->setItemText(0, waveFilterDescription());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    path_->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

ConversionRequest ConverterDialog::request() const
{
    const auto checked = [this](int id) { return radio(id)->isChecked(); };
    ConversionRequest request;
    // The file system's own encoding of the name, as the files layer opens it.
    request.inputPath = QFile::encodeName(path_->text()).toStdString();
    ConversionSettings& s = request.settings;
    s.passCount = checked(control::kSinglePass) ? 1 : 4;
    s.staggered = checked(control::kStaggerOn);
    s.framesPerSecond = 15;
    if (checked(control::kFrames20))
        s.framesPerSecond = 20;
    if (checked(control::kFrames30))
        s.framesPerSecond = 30;
    if (checked(control::kFrames60))
        s.framesPerSecond = 60;
    if (decode_->isChecked())
        request.decoder = decode::decodeToWave;
    return request;
}

void ConverterDialog::onOpenResult()
{
    QFileDialog dialog(this, tr("結果を開く"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(tr("パラメータファイル (*.dat)"));
    // Where the named recording lies, its parameter file most likely does too.
    const QFileInfo named(path_->text().trimmed());
    if (!path_->text().trimmed().isEmpty() && named.absoluteDir().exists())
        dialog.setDirectory(named.absolutePath());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    openResult(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

void ConverterDialog::openResult(const QString& parameterFile)
{
    if (const std::optional<ResultFiles> files = chooseResultFiles(*this, parameterFile))
        results_.open(*files, *this);
}

void ConverterDialog::onConvert()
{
    if (state_.busy)
        return; // pressed again while a job runs: refused
    // The job holds the UI thread; playing would only stutter.
    results_.stopPlayback();
    const ConversionOutcome outcome = job_.run(request());
    if (host_.takeQuitRequest() || endAfterJob_) {
        endAfterJob_ = false;
        reject();
        return;
    }
    // The job's message has been confirmed by now.
    if (outcome.finished())
        results_.open({outcome.inputPath, outcome.outputPath}, *this);
}
void ConverterDialog::onExit()
{
    if (state_.busy) {
        requestAbort(state_, host_);
        return;
    }
    accept();
}

void ConverterDialog::closeEvent(QCloseEvent* event)
{
    if (state_.busy) {
        // The job is stopped, and the window ends after the job's last message.
        requestAbort(state_, host_);
        endAfterJob_ = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ConverterDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter and Esc stay with the focused control; they never end the dialog.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: event->accept(); return;
    default: QDialog::keyPressEvent(event);
    }
}

void ConverterDialog::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedRecordings(event->mimeData(), decode_->isChecked()).isEmpty() ||
        !droppedResults(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void ConverterDialog::dropEvent(QDropEvent* event)
{
    const QStringList waves = droppedRecordings(event->mimeData(), decode_->isChecked());
    const QStringList results = droppedResults(event->mimeData());
    if (waves.isEmpty() && results.isEmpty())
        return;
    // A recording only changes the path box; converting still takes the convert button.
    if (!waves.isEmpty())
        path_->setText(waves.constFirst());
    // Each parameter file opens its result window once the drop is over, since finding its
    // recording may ask with a file dialog.
    for (const QString& result : results)
        QTimer::singleShot(0, this, [this, result] { openResult(result); });
    event->acceptProposedAction();
}

} // namespace quillwave::app

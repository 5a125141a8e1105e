// quillwave: the desktop window. The program is its main dialog and ends when the dialog does.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <iostream>

#include "analysis/fast/kernel_registry.h"
#include "app/appearance.h"
#include "app/converter_dialog.h"
#include "app/informational_options.h"
#include "app/startup_path.h"
#include "app/window_language.h"
#include "platform/messages.h"

int main(int argc, char** argv)
{
    if (const std::optional<int> status = quillwave::app::answerInformationalOption(argc, argv, std::cout))
        return *status;
    QApplication application(argc, argv);
    QApplication::setWindowIcon(quillwave::app::applicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("quillwave"));
    // The toolkit's own texts (the file dialog, the edit box's menu) in the same face as the
    // main window, and in the same language: Japanese unless the user's locale asks for English.
    QApplication::setFont(quillwave::app::dialogFont());
    quillwave::app::useWindowLanguage(quillwave::userLanguage());

    // Before any analysis: an unknown QUILLWAVE_SIMD, or a CPU that cannot run it.
    if (const quillwave::SimdChoice simd = quillwave::chooseSimdWidth();
        simd.problem != quillwave::SimdChoice::Problem::None) {
        const QString detail = QString::fromStdString(simd.detail);
        const QString text =
            simd.problem == quillwave::SimdChoice::Problem::UnknownName
                ? QCoreApplication::translate("main", "環境変数 QUILLWAVE_SIMD の値「%1」は使えません。").arg(detail)
                : QCoreApplication::translate("main", "この CPU では変換できません（%1 命令がありません）。")
                      .arg(detail);
        const std::string caption =
            quillwave::messages::localized(quillwave::messages::kCaption, quillwave::app::windowLanguage());
        QMessageBox::critical(nullptr, QString::fromStdString(caption), text);
        return 1;
    }

    quillwave::app::ConverterDialog dialog;
    // `quillwave FILE.wav` (a file manager's "open with") starts with the file named;
    // `quillwave FILE.dat` opens its result window once the main window shows.
    QStringList arguments = QApplication::arguments().mid(1);
    if (!arguments.isEmpty() && arguments.constFirst() == QStringLiteral("--"))
        arguments.removeFirst();
    if (!arguments.isEmpty()) {
        const QString path = quillwave::app::startupPath(arguments.constFirst());
        if (quillwave::app::isParameterFileName(path))
            QTimer::singleShot(0, &dialog, [&dialog, path] { dialog.openResult(path); });
        else
            dialog.pathBox()->setText(path);
    }
    dialog.exec();
    return 0;
}

#include "app/window_language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace quillwave::app {
namespace {

// The translators are children of the application object named after their files, so the
// application object itself holds which language is spoken.
const QString kEnglishTexts = QStringLiteral("quillwave_en");
const QString kToolkitJapanese = QStringLiteral("qtbase_ja");

QTranslator* installed(const QString& file)
{
    QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr ? application->findChild<QTranslator*>(file, Qt::FindDirectChildrenOnly) : nullptr;
}

// Installs `file` from `folder`; false when it cannot be loaded.
bool install(const QString& file, const QString& folder)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    translator->setObjectName(file);
    if (translator->load(file, folder) && QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

} // namespace

Language useWindowLanguage(Language language)
{
    // A translator takes itself out of the application when it goes.
    delete installed(kEnglishTexts);
    delete installed(kToolkitJapanese);
    if (language == Language::English) {
        // Beside the program in the build tree and when installed: bin/../share/quillwave/translations.
        const QString folder =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(QUILLWAVE_TRANSLATIONS_FROM_BIN));
        if (install(kEnglishTexts, folder))
            return Language::English;
        qWarning("quillwave: no English texts in %s; the window speaks Japanese", qPrintable(folder));
    }
    // Qt's own texts are English unless translated.
    install(kToolkitJapanese, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return Language::Japanese;
}

Language windowLanguage() { return installed(kEnglishTexts) != nullptr ? Language::English : Language::Japanese; }

} // namespace quillwave::app

#pragma once
// What the window tests share about the window's texts: its language, and whether they fit.
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QtTest>

#include "app/window_language.h"

namespace quillwave::test {

// The window speaks `language` for as long as this lives; Japanese again afterwards.
struct Speaking {
    explicit Speaking(Language language) { QCOMPARE_EQ(app::useWindowLanguage(language), language); }
    ~Speaking() { app::useWindowLanguage(Language::Japanese); }
};

// A data-driven test's rows, one for each language: its column "language".
inline void addLanguageRows()
{
    QTest::addColumn<Language>("language");
    QTest::newRow("Japanese") << Language::Japanese;
    QTest::newRow("English") << Language::English;
}

// Every button, radio button, label and group title has the room its text needs: the width the
// style leaves for the text holds the text.
inline QStringList cutOffTexts(const QWidget& window)
{
    QStringList cut;
    for (const QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        const QStyle::SubElement contents = qobject_cast<const QRadioButton*>(b) ? QStyle::SE_RadioButtonContents
                                            : qobject_cast<const QCheckBox*>(b)  ? QStyle::SE_CheckBoxContents
                                                                                 : QStyle::SE_PushButtonContents;
        if (b->fontMetrics().horizontalAdvance(b->text()) > b->style()->subElementRect(contents, &option, b).width())
            cut << b->text();
    }
    // A label that wraps its words holds its text when every line fits across and all lines fit
    // down; any other holds it on one line.
    for (const QLabel* l : window.findChildren<QLabel*>()) {
        const QRect room = l->contentsRect();
        const QRect needed = l->wordWrap() ? l->fontMetrics().boundingRect(room, Qt::TextWordWrap, l->text())
                                           : QRect(0, 0, l->fontMetrics().horizontalAdvance(l->text()), 0);
        if (needed.width() > room.width() || needed.height() > room.height())
            cut << l->text();
    }
    // The title sits 6 pixels in, with 2 pixels either side (the dialog's group box style).
    for (const QGroupBox* g : window.findChildren<QGroupBox*>())
        if (g->fontMetrics().horizontalAdvance(g->title()) + 6 + 2 * 2 > g->width())
            cut << g->title();
    return cut;
}

} // namespace quillwave::test

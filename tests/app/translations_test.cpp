/*
 * Parses a Qt Linguist translation file with QXmlStreamReader into one record per message, holding
 * its source, its translation and whether it is finished. The first test checks the window's file
 * against three rules: every message is finished, no translation is blank, and each translation
 * uses the same set of %N places as its source. placesOf turns a text into that set. The second
 * test writes a small file by hand to show that the parser tells a finished message from an
 * unfinished one.
 */
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>

// The window's translation file: every text has its English, none is left unfinished, and
// each English fills the same places (%1, %2, ...) as its Japanese.
class TranslationsTest : public QObject {
    Q_OBJECT

    struct Message {
        QString source;
        QString translation;
        // Starts as true, so a message with no translation element still counts as finished; its
        // empty translation fails the blank check instead.
        bool finished = true;
    };

    static QList<Message> messagesOf(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        QList<Message> messages;
        QXmlStreamReader xml(&file);
        while (!xml.atEnd()) {
            // readElementText reads through to the matching end tag, so only start elements need
            // handling here.
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QStringLiteral("message")) {
                messages.append(Message{});
            } else if (xml.name() == QStringLiteral("source")) {
                messages.last().source = xml.readElementText();
            } else if (xml.name() == QStringLiteral("translation")) {
                // Any type attribute at all marks the message unfinished, whatever its value. The
                // attribute is read before readElementText, because that call moves the reader
                // past the start element.
                messages.last().finished = xml.attributes().value(QStringLiteral("type")).isEmpty();
                messages.last().translation = xml.readElementText();
            }
        }
        // A malformed file stops the whole run through qFatal rather than failing a single check.
        if (xml.hasError())
            qFatal("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
        return messages;
    }

    static QSet<QString> placesOf(const QString& text)
    {
        QSet<QString> places;
        // Matches %1 to %9 with an optional L, so "%L1 of %2" gives {"%L1", "%2"}. Because the
        // result is a set, order and repeats are ignored, but %L1 and %1 count as different
        // places.
        static const QRegularExpression place(QStringLiteral("%L?[1-9]"));
        for (const QRegularExpressionMatch& match : place.globalMatch(text))
            places.insert(match.captured());
        return places;
    }

private slots:
    void everyTextHasItsEnglish()
    {
        const QList<Message> messages = messagesOf(QStringLiteral(QUILLWAVE_WINDOW_TS));
        // A wrong path or an empty file would yield no messages and pass every check below, so a
        // minimum count is required.
        QVERIFY(messages.size() > 40);
        QStringList faults;
        for (const Message& m : messages) {
            // A translation made only of spaces counts as missing.
            if (!m.finished || m.translation.trimmed().isEmpty())
                faults << QStringLiteral("no English for \"%1\"").arg(m.source);
            else if (placesOf(m.source) != placesOf(m.translation))
                faults << QStringLiteral("\"%1\" fills other places than \"%2\"").arg(m.translation, m.source);
        }
        // Every bad message is gathered first, so a single run lists all of them.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    }

    void findsWhatIsMissing()
    {
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write("<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE TS><TS version=\"2.1\"><context><name>C</name>"
                   "<message><source>変換</source><translation>Convert</translation></message>"
                   "<message><source>%1 秒</source><translation type=\"unfinished\"></translation></message>"
                   "</context></TS>");
        file.close();
        const QList<Message> messages = messagesOf(file.fileName());
        QCOMPARE(messages.size(), 2);
        QVERIFY(messages[0].finished);
        QCOMPARE(messages[0].translation, QStringLiteral("Convert"));
        QVERIFY(!messages[1].finished);
        // The source "%1 秒" gives the set {"%1"}.
        QCOMPARE(placesOf(messages[1].source), QSet<QString>{QStringLiteral("%1")});
    }
};

QTEST_GUILESS_MAIN(TranslationsTest)
#include "translations_test.moc"

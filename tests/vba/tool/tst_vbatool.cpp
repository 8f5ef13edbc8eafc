/*
 * Tests the VBA command-line tool end to end by starting it as a child process, writing JSON
 * request lines to its standard input and comparing the lines it prints. The data-driven test
 * sends each request between two known-good requests, so every conversion error or malformed
 * request must yield exactly one answer line without disturbing its neighbours. Format rows take
 * their expected answer from the library's own Format call, so they check that the tool agrees
 * with the library rather than with fixed text. Two further tests check that each answer comes out
 * before the next request is written, and that a final line without a newline is still answered.
 */
#include "vba/Format.h"

#include <QProcess>
#include <QTest>

using tally::vba::LocaleProfile;

namespace {

// The tool's path comes from the TALLYROLL_VBA_TOOL macro, so the build must define it.
const QString Tool = QStringLiteral(TALLYROLL_VBA_TOOL);
// Shared start of every bad-request answer; each row appends its own detail string and the closing
// brace.
const QByteArray BadRequestHead =
    "{\"error\":5,\"description\":\"Invalid procedure call or argument\",\"detail\":";

// Runs the tool over the whole input and gives its output lines.
QList<QByteArray> run(const QByteArray& input) {
    QProcess tool;
    tool.start(Tool, {});
    // An empty list never equals the expected lines, so a tool that fails to start fails the
    // comparison instead of hanging the test.
    if (!tool.waitForStarted())
        return {};
    tool.write(input);
    // Closing the write channel ends the tool's input, which lets its read loop stop and the
    // process exit.
    tool.closeWriteChannel();
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return {};
    QList<QByteArray> lines = tool.readAllStandardOutput().split('\n');
    // Output ends with a newline, so split leaves one empty last element; only that one is
    // removed.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The answer the tool must give for a Format result free of characters that
// JSON escapes.
QByteArray formatAnswer(qint32 value, const QString& pattern, const char* locale) {
    const auto result =
        tally::vba::Format(value, pattern, LocaleProfile::forName(QLatin1String(locale)));
    if (!result)
        return "{\"error\":" + QByteArray::number(result.error().number) + ",\"description\":\"" +
               result.error().description.toUtf8() + "\"}";
    // The result is inserted without JSON escaping, which is why callers must pick results free of
    // escaped characters.
    return "{\"result\":\"" + result.value().toUtf8() + "\"}";
}

} // namespace

class TestVbaTool : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answers_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("answer");
        auto row = [](const char* name, const char* request, const QByteArray& answer) {
            QTest::newRow(name) << QByteArray(request) << answer;
        };
        row("clng ru_RU group space", "{\"op\":\"clng\",\"locale\":\"ru_RU\",\"text\":\"1 000\"}",
            "{\"result\":1000}");
        row("clng ru_RU no-break space and ruble",
            "{\"op\":\"clng\",\"locale\":\"ru_RU\",\"text\":\"-2\u00A0000,5\u00A0\u20BD\"}",
            "{\"result\":-2000}");
        row("clng negative kept", "{\"op\":\"clng\",\"locale\":\"en_US\",\"text\":\"5-\"}",
            "{\"result\":-5}");
        // With no locale the tool uses en_US, where the comma is a group separator, so "1,5" reads
        // as 15.
        row("clng locale defaults to en_US", "{\"op\":\"clng\",\"text\":\"1,5\"}",
            "{\"result\":15}");
        // The JSON escapes become a real tab and newline inside the text, and the expected answer
        // shows CLng accepts them around the digits.
        row("clng escaped text", "{\"op\":\"clng\",\"locale\":\"en_US\",\"text\":\"\\t7\\n\"}",
            "{\"result\":7}");
        row("clng mismatch", "{\"op\":\"clng\",\"locale\":\"en_US\",\"text\":\"abc\"}",
            "{\"error\":13,\"description\":\"Type mismatch\"}");
        // 2147483648 is one past the largest Long.
        row("clng overflow", "{\"op\":\"clng\",\"locale\":\"en_US\",\"text\":\"2147483648\"}",
            "{\"error\":6,\"description\":\"Overflow\"}");
        row("format", "{\"op\":\"format\",\"locale\":\"en_US\",\"value\":42,\"pattern\":\"000\"}",
            formatAnswer(42, QStringLiteral("000"), "en_US"));
        row("format negative",
            "{\"op\":\"format\",\"locale\":\"ru_RU\",\"value\":-7,\"pattern\":\"0\"}",
            formatAnswer(-7, QStringLiteral("0"), "ru_RU"));
        row("format empty pattern",
            "{\"op\":\"format\",\"locale\":\"en_US\",\"value\":2147483647,\"pattern\":\"\"}",
            formatAnswer(2147483647, QString(), "en_US"));
        row("not JSON", "clng 5", BadRequestHead + "\"the line is not a JSON object\"}");
        // A blank input line still gets its own answer, so blank lines are not skipped.
        row("empty line", "", BadRequestHead + "\"the line is not a JSON object\"}");
        row("JSON but not an object", "[1,2]",
            BadRequestHead + "\"the line is not a JSON object\"}");
        row("unknown op", "{\"op\":\"cint\",\"text\":\"5\"}",
            BadRequestHead + "\"unknown \\\"op\\\"; known are \\\"clng\\\" and \\\"format\\\"\"}");
        row("text missing", "{\"op\":\"clng\"}",
            BadRequestHead + "\"\\\"text\\\" must be a string\"}");
        row("text a number", "{\"op\":\"clng\",\"text\":5}",
            BadRequestHead + "\"\\\"text\\\" must be a string\"}");
        row("locale not a string", "{\"op\":\"clng\",\"locale\":1,\"text\":\"5\"}",
            BadRequestHead + "\"\\\"locale\\\" must be a string\"}");
        const QByteArray badValue =
            BadRequestHead +
            "\"\\\"value\\\" must be a whole number from -2147483648 to 2147483647\"}";
        // 1.5 fails the whole-number check and 2147483648 the range check; both give the same
        // detail.
        row("value a fraction", "{\"op\":\"format\",\"value\":1.5,\"pattern\":\"\"}", badValue);
        row("value beyond a Long", "{\"op\":\"format\",\"value\":2147483648,\"pattern\":\"\"}",
            badValue);
        row("value a string", "{\"op\":\"format\",\"value\":\"5\",\"pattern\":\"\"}", badValue);
        row("pattern missing", "{\"op\":\"format\",\"value\":5}",
            BadRequestHead + "\"\\\"pattern\\\" must be a string\"}");
    }
    // Each request is sent between two good ones, so a bad line must not stop
    // or shift the answers that follow it.
    void answers() {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, answer);
        const QByteArray good = "{\"op\":\"clng\",\"text\":\"1\"}";
        const QList<QByteArray> lines = run(good + '\n' + request + '\n' + good + '\n');
        QCOMPARE(lines, (QList<QByteArray>{"{\"result\":1}", answer, "{\"result\":1}"}));
    }

    void answersEachLineAtOnce() {
        QProcess tool;
        tool.start(Tool, {});
        QVERIFY(tool.waitForStarted());
        for (const char* text : {"1", "2"}) {
            tool.write("{\"op\":\"clng\",\"text\":\"" + QByteArray(text) + "\"}\n");
            // readyRead may deliver part of a line, so this waits until a whole line is buffered;
            // since input stays open, an answer here shows the tool flushes after each line.
            while (!tool.canReadLine())
                QVERIFY(tool.waitForReadyRead(30000));
            QCOMPARE(tool.readLine(), "{\"result\":" + QByteArray(text) + "}\n");
        }
        tool.closeWriteChannel();
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 0);
    }

    void lastLineWithoutNewline() {
        // "&HFFFF" is hexadecimal for 65535, and the request has no trailing newline.
        QCOMPARE(run("{\"op\":\"clng\",\"text\":\"&HFFFF\"}"),
                 QList<QByteArray>{"{\"result\":65535}"});
    }
};

QTEST_GUILESS_MAIN(TestVbaTool)
#include "tst_vbatool.moc"

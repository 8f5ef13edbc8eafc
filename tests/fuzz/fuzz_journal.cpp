// The journal's line reader on any bytes: never a crash, the chain-only
// reading accepts exactly the lines the full one does and agrees with it on
// the chain's fields, and a line it accepts, written again by the encoder,
// reads back as the same entry, with the name's needle in it.
//
// The first byte chooses the mode: even takes the rest as a line; odd builds
// an entry from the rest (names, format and copy text cut from it, values
// from its bytes) and checks that the encoder's line reads back whole.

#include "FuzzCheck.h"
#include "store/JournalEntry.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

using namespace tally;

namespace {

void checkLine(QByteArrayView line) {
    const std::optional<JournalEntry> all = decodeJournalLine(line, JournalFields::All);
    const std::optional<JournalEntry> chain = decodeJournalLine(line, JournalFields::Chain);
    FUZZ_CHECK(all.has_value() == chain.has_value(), "the readings disagree on \"%s\"",
               line.toByteArray().constData());
    if (!all)
        return;
    FUZZ_CHECK(all->time == chain->time && all->source == chain->source &&
                   all->action == chain->action && all->name == chain->name &&
                   all->oldName == chain->oldName && all->oldValue == chain->oldValue &&
                   all->newValue == chain->newValue,
               "the chain's fields differ on \"%s\"", line.toByteArray().constData());
    for (const std::optional<qint32>& value : {all->oldValue, all->newValue})
        FUZZ_CHECK(!value || *value >= 0, "a negative value from \"%s\"",
                   line.toByteArray().constData());
    const QByteArray again = encodeJournalLine(*all);
    FUZZ_CHECK(again.endsWith('\n') && again.count('\n') == 1, "the encoder wrote \"%s\"",
               again.constData());
    const std::optional<JournalEntry> back = decodeJournalLine(again.chopped(1));
    FUZZ_CHECK(back && *back == *all, "\"%s\" does not read back", again.constData());
    FUZZ_CHECK(again.contains(journalNeedle(all->name)), "no needle for the name in \"%s\"",
               again.constData());
}

// Bytes taken from the front of the input, as long as the next byte says.
QString takeText(const std::uint8_t*& data, const std::uint8_t* end) {
    if (data == end)
        return {};
    const std::size_t wanted = *data % 24;
    ++data;
    const std::size_t length = std::min<std::size_t>(wanted, std::size_t(end - data));
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
    data += length;
    return text;
}

std::optional<qint32> takeValue(const std::uint8_t*& data, const std::uint8_t* end) {
    if (end - data < 4)
        return std::nullopt;
    const quint32 raw = quint32(data[0]) | quint32(data[1]) << 8 | quint32(data[2]) << 16 |
                        quint32(data[3]) << 24;
    data += 4;
    if (raw & 0x80000000u)
        return std::nullopt;
    return qint32(raw);
}

void checkEntry(const std::uint8_t* data, const std::uint8_t* end) {
    if (end - data < 2)
        return;
    JournalEntry entry;
    entry.time = QStringLiteral("2026-12-15T14:49:03.123Z");
    entry.source = JournalSource(data[0] % 3);
    entry.action = JournalAction(data[1] % 6);
    data += 2;
    entry.user = takeText(data, end);
    entry.host = takeText(data, end);
    entry.name = takeText(data, end);
    entry.copyFormat = takeText(data, end);
    entry.copyText = takeText(data, end);
    if (entry.action == JournalAction::Edit) {
        entry.oldName = takeText(data, end);
        entry.oldCopyFormat = takeText(data, end);
    }
    entry.oldValue = takeValue(data, end);
    entry.newValue = takeValue(data, end);
    const QByteArray line = encodeJournalLine(entry);
    const std::optional<JournalEntry> back = decodeJournalLine(line.chopped(1));
    // A name is required: an entry without one is refused as damaged.
    if (entry.name.isEmpty())
        return;
    FUZZ_CHECK(back && *back == entry, "\"%s\" does not read back", line.constData());
    checkLine(line.chopped(1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    if ((data[0] & 1) == 0)
        checkLine(QByteArrayView(reinterpret_cast<const char*>(data + 1),
                                 static_cast<qsizetype>(size - 1)));
    else
        checkEntry(data + 1, data + size);
    return 0;
}

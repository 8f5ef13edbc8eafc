// Any bytes as the data file: the reader either refuses them or gives items;
// whatever it gives can be written and reads back as the same items, and the
// written document is stable under a second round.

#include "FuzzCheck.h"
#include "store/DataFile.h"

#include <cstddef>
#include <cstdint>

using namespace tally;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const vba::LocaleProfile locale = vba::LocaleProfile::enUS();
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const Result<QVector<NumberItem>> loaded = parseDataDocument(bytes, locale);
    if (!loaded)
        return 0;
    for (const NumberItem& item : loaded.value()) {
        FUZZ_CHECK(!item.name.isEmpty(), "a row without a name was loaded");
        FUZZ_CHECK(item.value >= 0, "a negative value was loaded: %d", item.value);
    }

    const QByteArray saved = serializeDataDocument(loaded.value());
    const Result<QVector<NumberItem>> reloaded = parseDataDocument(saved, locale);
    FUZZ_CHECK(reloaded.ok(), "the saved document does not load: %s\n%s",
               qPrintable(reloaded.error().description), saved.constData());
    FUZZ_CHECK(reloaded.value() == loaded.value(),
               "the saved document loads other items (%lld loaded, %lld reloaded):\n%s",
               static_cast<long long>(loaded.value().size()),
               static_cast<long long>(reloaded.value().size()), saved.constData());
    FUZZ_CHECK(serializeDataDocument(reloaded.value()) == saved,
               "saving the reloaded items gives another document");
    return 0;
}

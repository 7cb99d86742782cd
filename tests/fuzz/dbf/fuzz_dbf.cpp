// libFuzzer target for the dBase reader: opens the input as a table (from
// memory and through a file path), walks every record, reads every value and
// lays each record out as an exported line.
#include "app/Errors.h"
#include "dbf/DbfTable.h"
#include "dbf/FixedWidthRecord.h"
#include "dbf/TextFileWriter.h"

#include <sys/mman.h>
#include <unistd.h>

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace tolvenka;

void readAll(TDbfTable& table, TextFileWriter& sink) {
    const TColumnTable columns = BuildColumns(table);
    int64_t records = 0;
    for (table.First(); !table.Eof(); table.Next()) {
        for (int i = 0; i < table.FieldCount(); ++i) {
            const TDbfField& field = table.Field(i);
            (void)field.AsString();
            (void)field.DisplayWidth();
        }
        WriteRecordLine(sink, table, columns);
        if (++records > table.RecordCount())
            __builtin_trap(); // more live records than physical ones
    }
    (void)table.FindField("CODE");
}

void run(TDbfTable& table, TextFileWriter& sink, bool fromFile, const uint8_t* data, size_t size) {
    try {
        if (fromFile)
            table.Open();
        else
            table.OpenBuffer(data, size);
        readAll(table, sink);
    } catch (const AppError&) {
    } catch (const SilentAbort&) {
    }
    table.Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TextFileWriter* sink = [] {
        std::setlocale(LC_ALL, "C");
        auto* writer = new TextFileWriter;
        writer->Create("/dev/null");
        return writer;
    }();
    static const int memfd = memfd_create("fuzz_dbf", 0);

    TDbfTable table;
    run(table, *sink, false, data, size);

    if (memfd >= 0 && ftruncate(memfd, 0) == 0 &&
        pwrite(memfd, data, size, 0) == static_cast<ssize_t>(size)) {
        table.FilePath = "/proc/self/fd";
        table.TableName = std::to_string(memfd);
        run(table, *sink, true, data, size);
    }
    return 0;
}

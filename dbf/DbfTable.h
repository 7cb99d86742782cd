#pragma once
// The dBase table reader (tblDBF): dBase III, IV, VII and FoxPro headers,
// records walked in physical order, values handed out as Windows-1251 text.
// Tables are only read; index and memo files are not used.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvenka {

enum TFieldType : int {
    ftUnknown = 0,
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftCurrency = 7,
    ftBCD = 8,
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
    ftBytes = 12,
    ftAutoInc = 14,
    ftBlob = 15,
    ftMemo = 16,
    ftDBaseOle = 20,
};

enum class TDbfLevel { dBase3, dBase4, dBase7, FoxPro };

class TDbfTable;
class CodePageConverter;

class TDbfField {
  public:
    std::string Name;
    char NativeType = 0;
    TFieldType Kind = ftUnknown;
    int32_t Size = 0;
    int32_t Decimals = 0;
    int32_t Offset = 0;
    // Bytes the field occupies in a record (the length as stored, before the
    // normalisation of Size).
    int32_t RawLength = 0;

    // The current record's value as text (Windows-1251); empty when there is
    // no current record.
    std::string AsString() const;
    int DisplayWidth() const;

    // The field's bytes in the current record (empty when there is none).
    std::string_view RawBytes() const;
    // For ftString fields: the value's bytes as stored, before code page
    // conversion (trailing blanks dropped, cut at the first byte 0).
    std::string_view StoredText() const;

  private:
    friend class TDbfTable;
    const TDbfTable* table_ = nullptr;
};

class TDbfTable {
  public:
    TDbfTable();
    ~TDbfTable();
    TDbfTable(const TDbfTable&) = delete;
    TDbfTable& operator=(const TDbfTable&) = delete;

    std::string FilePath;  // directory
    std::string TableName; // file name

    // Opens FilePath/TableName. Throws AppError with the reader's messages,
    // or SilentAbort for a header or record length of 0.
    void Open();
    // Opens a table held in memory (the bytes must outlive the open table);
    // `name` stands for the file name in messages.
    void OpenBuffer(const void* data, size_t size, const std::string& name = "memory");
    void Close();
    bool Active() const;

    int FieldCount() const;
    // Physical record count from the current file size, deleted records
    // included.
    int64_t RecordCount() const;
    const TDbfField& Field(int index) const; // 0-based, descriptor order
    const std::vector<TDbfField>& Fields() const { return fields_; }
    const TDbfField* FindField(const std::string& name) const;
    const TDbfField& FieldByName(const std::string& name) const;

    void First();
    void Next();
    bool Eof() const;

    TDbfLevel Level() const { return level_; }
    int CodePage() const { return codePage_; }
    int HeaderLength() const { return headerLength_; }
    int RecordLength() const { return recordLength_; }
    // The full path of the open file.
    const std::string& FileName() const { return fileName_; }
    // Converter from the table's code page to Windows-1251 (open tables only).
    const CodePageConverter& TextConverter() const { return *converter_; }
    // The current record's bytes (deletion flag first), or nullptr at the end.
    const unsigned char* CurrentRecord() const { return record_; }

    // Process-wide default code page for tables that name none (866 here).
    static void SetDefaultCodePage(int codePage);
    static int DefaultCodePage();

  private:
    void openSource();
    void openStructure();
    void readStructure();
    void readDescriptors(const std::vector<unsigned char>& header, int headerPart,
                         int descriptorSize);
    void makeNamesUnique();
    // Reads `size` bytes at `offset` into `out`; returns the bytes read, fewer
    // only at the end of the file. Throws on a read error.
    size_t readAt(int64_t offset, void* out, size_t size) const;
    int64_t currentFileSize() const;
    // Makes record `index` (0-based) current; false at the end of the file.
    bool loadRecord(int64_t index);
    void skipDeleted();
    [[noreturn]] void failCorrupt();

    int fd_ = -1;
    const unsigned char* memory_ = nullptr;
    size_t memorySize_ = 0;
    bool active_ = false;
    std::string fileName_;

    TDbfLevel level_ = TDbfLevel::dBase3;
    int headerLength_ = 0;
    int recordLength_ = 0;
    int codePage_ = 0;
    const CodePageConverter* converter_ = nullptr;
    std::vector<TDbfField> fields_;

    // Records are read in blocks of whole records.
    std::vector<unsigned char> buffer_;
    int64_t bufferFirst_ = 0; // index of the first record in the buffer
    int64_t bufferCount_ = 0; // whole records in the buffer
    int64_t current_ = 0;     // index of the current record
    const unsigned char* record_ = nullptr;
    bool eof_ = true;
};

} // namespace tolvenka

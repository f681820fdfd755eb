// The byte streams every codec reads and writes through.
#ifndef ORVANE_IMAGE_STREAM_H
#define ORVANE_IMAGE_STREAM_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

class CPxStream {
public:
    virtual ~CPxStream() {}

    virtual bool CloseSource() = 0;
    // Returns the number of whole items read / written.
    virtual size_t ReadItems(void* buffer, size_t itemSize, size_t itemCount) = 0;
    virtual size_t WriteItems(const void* buffer, size_t itemSize, size_t itemCount) = 0;
    // origin: 0 from the start, 1 from the current position, 2 from the end.
    virtual bool SeekTo(int32_t offset, int32_t origin) = 0;
    virtual int32_t Position() = 0;  // -1 without a source
    virtual int32_t Length() = 0;    // -1 without a source
    virtual bool FlushBuffer() = 0;
    virtual bool AtEnd() = 0;        // also true without a source
    virtual int32_t HasError() = 0;  // non-zero in error; -1 without a source
    virtual bool PutByte(uint8_t value);
    virtual int32_t GetByte() = 0;   // 0..255, or -1 at the end
};

// Over a stdio FILE that the caller opened and keeps owning.
class CPxStdioStream : public CPxStream {
public:
    explicit CPxStdioStream(FILE* file);
    ~CPxStdioStream() override;

    bool CloseSource() override;
    size_t ReadItems(void* buffer, size_t itemSize, size_t itemCount) override;
    size_t WriteItems(const void* buffer, size_t itemSize, size_t itemCount) override;
    bool SeekTo(int32_t offset, int32_t origin) override;
    int32_t Position() override;
    int32_t Length() override;
    bool FlushBuffer() override;
    bool AtEnd() override;
    int32_t HasError() override;
    bool PutByte(uint8_t value) override;
    int32_t GetByte() override;

    // The errno of the first write or flush the system refused (a full
    // disk, a quota), 0 while none was. Kept here because the encoders go
    // on calling the C library after a failed write, which may change errno
    // before anyone asks for it.
    int WriteErrno() const { return m_writeErrno; }

private:
    CPxStdioStream(const CPxStdioStream&) = delete;
    CPxStdioStream& operator=(const CPxStdioStream&) = delete;

    // Notes errno after a write that did not go through.
    void NoteWriteFailure();

    FILE* m_file;
    uint8_t m_closeOnDestroy;
    int m_writeErrno = 0;
};

// Over a heap block. A block given to the constructor stays the caller's:
// the stream reads it and writes into it in place, and when a write needs
// more room the stream copies it into a block of its own.
class CPxMemoryStream : public CPxStream {
public:
    explicit CPxMemoryStream(uint8_t* buffer = nullptr, uint32_t size = 0);
    ~CPxMemoryStream() override;

    // Starts an empty stream with a block of its own; fails when a block is set.
    bool OpenGrowable();
    // With detach set the caller takes the block and must free() it.
    uint8_t* TakeBuffer(bool detach);

    bool CloseSource() override;
    size_t ReadItems(void* buffer, size_t itemSize, size_t itemCount) override;
    size_t WriteItems(const void* buffer, size_t itemSize, size_t itemCount) override;
    bool SeekTo(int32_t offset, int32_t origin) override;
    int32_t Position() override;
    int32_t Length() override;
    bool FlushBuffer() override;
    bool AtEnd() override;
    int32_t HasError() override;
    bool PutByte(uint8_t value) override;
    int32_t GetByte() override;

    uint32_t Capacity() const { return m_capacity; }

protected:
    // Makes room for `needed` bytes; false when the block cannot grow.
    bool Grow(uint64_t needed);

private:
    CPxMemoryStream(const CPxMemoryStream&) = delete;
    CPxMemoryStream& operator=(const CPxMemoryStream&) = delete;

    uint8_t* m_buffer;
    int32_t m_size;
    uint8_t m_ownsBuffer;
    int32_t m_position;
    uint32_t m_capacity;
};

#endif

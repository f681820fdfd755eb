// Byte streams over stdio files and heap blocks.
#include "image/Stream.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

// Offers one byte interface over two kinds of source: a stdio FILE, where calls are passed to the
// C library, and a heap block, where position, size and capacity are kept here. Without a source,
// reads, writes and seeks report failure instead of touching memory. Memory writes go through
// Grow, which may move the block, so a pointer from TakeBuffer can go stale at the next write that
// needs room. Both classes replace this one-byte default with a direct version.
bool CPxStream::PutByte(uint8_t value)
{
    return WriteItems(&value, 1, 1) == 1;
}

// ---- CPxStdioStream ----

CPxStdioStream::CPxStdioStream(FILE* file)
    : m_file(file), m_closeOnDestroy(file == nullptr ? 1 : 0)
{
}

// The close flag is set only when the constructor got null, so a FILE passed in stays open for its
// owner.
CPxStdioStream::~CPxStdioStream()
{
    if (m_closeOnDestroy && m_file)
        fclose(m_file);
}

bool CPxStdioStream::CloseSource()
{
    if (!m_file)
        return false;
    // The caller's FILE stays open and attached, so the stream remains usable after this success.
    if (!m_closeOnDestroy)
        return true;
    const bool closed = fclose(m_file) == 0;
    m_file = nullptr;
    return closed;
}

size_t CPxStdioStream::ReadItems(void* buffer, size_t itemSize, size_t itemCount)
{
    if (!m_file || !buffer)
        return 0;
    return fread(buffer, itemSize, itemCount, m_file);
}

size_t CPxStdioStream::WriteItems(const void* buffer, size_t itemSize, size_t itemCount)
{
    if (!m_file || !buffer)
        return 0;
    const size_t written = fwrite(buffer, itemSize, itemCount, m_file);
    if (written < itemCount)
        NoteWriteFailure();
    return written;
}

// Origins 0, 1 and 2 go straight to fseek, as the usual values of SEEK_SET, SEEK_CUR and SEEK_END.
bool CPxStdioStream::SeekTo(int32_t offset, int32_t origin)
{
    if (!m_file)
        return false;
    return fseek(m_file, offset, origin) == 0;
}

// Positions beyond what the 32-bit interface can express read as INT32_MAX.
static int32_t ClampOffset(long offset)
{
    if (offset < 0)
        return -1;
    // Where long has 32 bits, as on Windows, this never clamps; with 64 bits an offset of
    // 3000000000 reads as 2147483647.
    return offset > INT32_MAX ? INT32_MAX : static_cast<int32_t>(offset);
}

int32_t CPxStdioStream::Position()
{
    if (!m_file)
        return -1;
    return ClampOffset(ftell(m_file));
}

int32_t CPxStdioStream::Length()
{
    if (!m_file)
        return -1;
    const long here = ftell(m_file);
    if (here < 0 || fseek(m_file, 0, SEEK_END) != 0)
        return -1;
    const long end = ftell(m_file);
    // Measuring moves the file position, so it is put back for the next read or write.
    fseek(m_file, here, SEEK_SET);
    return ClampOffset(end);
}

bool CPxStdioStream::FlushBuffer()
{
    if (!m_file)
        return false;
    if (fflush(m_file) == 0)
        return true;
    NoteWriteFailure();
    return false;
}

bool CPxStdioStream::AtEnd()
{
    if (!m_file)
        return true;
    // Tested before Length, whose fseek clears the end flag.
    if (feof(m_file) != 0)
        return true;
    // stdio sets its end flag only once a read has gone past the end: a
    // read that stopped exactly there leaves it clear. The end is where
    // nothing more can be read, as in a memory stream.
    const int32_t position = Position();
    const int32_t length = Length();
    return position >= 0 && length >= 0 && position >= length;
}

int32_t CPxStdioStream::HasError()
{
    if (!m_file)
        return -1;
    return ferror(m_file);
}

bool CPxStdioStream::PutByte(uint8_t value)
{
    if (!m_file)
        return false;
    // fputc returns the byte as 0..255 and EOF is negative, so even 255 cannot be mistaken for a
    // failure.
    if (fputc(value, m_file) == value)
        return true;
    NoteWriteFailure();
    return false;
}

void CPxStdioStream::NoteWriteFailure()
{
    // Later failures do not replace the first; EIO stands in when errno is 0, so a noted failure
    // is never 0.
    if (m_writeErrno == 0)
        m_writeErrno = errno != 0 ? errno : EIO;
}

int32_t CPxStdioStream::GetByte()
{
    if (!m_file)
        return -1;
    const int c = fgetc(m_file);
    return c == EOF ? -1 : c;
}

// ---- CPxMemoryStream ----

CPxMemoryStream::CPxMemoryStream(uint8_t* buffer, uint32_t size)
    : m_buffer(buffer), m_size(0), m_ownsBuffer(buffer == nullptr ? 1 : 0), m_position(0), m_capacity(0)
{
    if (m_buffer) {
        // The interface counts in signed 32 bits; a larger block is read
        // through its first INT32_MAX bytes.
        const uint32_t usable = size > static_cast<uint32_t>(INT32_MAX) ? static_cast<uint32_t>(INT32_MAX) : size;
        m_size = static_cast<int32_t>(usable);
        m_capacity = usable;
    }
}

CPxMemoryStream::~CPxMemoryStream()
{
    CloseSource();
}

bool CPxMemoryStream::OpenGrowable()
{
    if (m_buffer)
        return false;
    m_size = 0;
    m_capacity = 0;
    m_position = 0;
    // The one-byte block only makes m_buffer non-null, the mark of an open stream; capacity stays
    // 0, so the first write reallocates it.
    m_buffer = static_cast<uint8_t*>(malloc(1));
    m_ownsBuffer = 1;
    return m_buffer != nullptr;
}

// The stream keeps its pointer after a detach and still uses the block; if it must grow later, it
// copies the data into a new one.
uint8_t* CPxMemoryStream::TakeBuffer(bool detach)
{
    // Clearing the flag must not make the stream free a block it never owned.
    if (detach)
        m_ownsBuffer = 0;
    return m_buffer;
}

bool CPxMemoryStream::CloseSource()
{
    if (m_ownsBuffer)
        free(m_buffer);
    m_buffer = nullptr;
    m_size = 0;
    m_capacity = 0;
    m_position = 0;
    // Owning a null block is harmless because free ignores null, so closing twice, or closing and
    // then destroying, works.
    m_ownsBuffer = 1;
    return true;
}

bool CPxMemoryStream::Grow(uint64_t needed)
{
    if (needed <= m_capacity)
        return true;
    if (needed > static_cast<uint64_t>(INT32_MAX))
        return false;
    // Doubling keeps a file written in small pieces at a few reallocations
    // instead of one per page; the first block is a page.
    uint64_t capacity = static_cast<uint64_t>(m_capacity) * 2;
    if (capacity < 4096)
        capacity = 4096;
    // From 4096, a need of 5000 gives 8192, but a need of 10000 gives 10000 because doubling falls
    // short.
    if (capacity < needed)
        capacity = needed;
    if (capacity > static_cast<uint64_t>(INT32_MAX))
        capacity = static_cast<uint64_t>(INT32_MAX);
    uint8_t* block;
    if (m_ownsBuffer) {
        block = static_cast<uint8_t*>(realloc(m_buffer, static_cast<size_t>(capacity)));
        // A failed realloc leaves the old block valid, so m_buffer is replaced only after success.
        if (!block)
            return false;
    } else {
        // The caller's block cannot be reallocated: move the data into one
        // of our own and leave the caller's untouched.
        block = static_cast<uint8_t*>(malloc(static_cast<size_t>(capacity)));
        if (!block)
            return false;
        if (m_buffer && m_size > 0)
            memcpy(block, m_buffer, static_cast<size_t>(m_size));
        m_ownsBuffer = 1;
    }
    m_buffer = block;
    m_capacity = static_cast<uint32_t>(capacity);
    return true;
}

size_t CPxMemoryStream::ReadItems(void* buffer, size_t itemSize, size_t itemCount)
{
    if (!buffer || !m_buffer || m_position >= m_size || itemSize == 0 || itemCount == 0)
        return 0;
    const size_t available = static_cast<size_t>(m_size - m_position);
    // Dividing avoids overflow in the product. With 10 bytes left, a request for three 4-byte
    // items copies all 10 and moves to the end, yet returns 2.
    const size_t bytes = itemCount > available / itemSize ? available : itemSize * itemCount;
    memcpy(buffer, m_buffer + m_position, bytes);
    m_position += static_cast<int32_t>(bytes);
    return bytes / itemSize;
}

size_t CPxMemoryStream::WriteItems(const void* buffer, size_t itemSize, size_t itemCount)
{
    if (!buffer || !m_buffer || itemSize == 0 || itemCount == 0)
        return 0;
    // Checked by division because the product could wrap. A write here is all or nothing, while
    // stdio may report a partial count.
    if (itemCount > static_cast<size_t>(INT32_MAX) / itemSize)
        return 0;
    const uint64_t bytes = static_cast<uint64_t>(itemSize) * itemCount;
    const uint64_t end = static_cast<uint64_t>(m_position) + bytes;
    if (!Grow(end))
        return 0;
    // A seek past the end leaves a gap; it reads back as zeros.
    if (m_position > m_size)
        memset(m_buffer + m_size, 0, static_cast<size_t>(m_position - m_size));
    memcpy(m_buffer + m_position, buffer, static_cast<size_t>(bytes));
    m_position = static_cast<int32_t>(end);
    if (m_position > m_size)
        m_size = m_position;
    return itemCount;
}

// Targets outside the range are clamped, not refused: offset -10 from position 4 lands on 0. A
// position past the size is allowed.
bool CPxMemoryStream::SeekTo(int32_t offset, int32_t origin)
{
    if (!m_buffer)
        return false;
    int64_t target;
    switch (origin) {
    case 0: target = offset; break;
    case 1: target = static_cast<int64_t>(m_position) + offset; break;
    case 2: target = static_cast<int64_t>(m_size) + offset; break;
    default: return false;
    }
    if (target < 0)
        target = 0;
    if (target > INT32_MAX)
        target = INT32_MAX;
    m_position = static_cast<int32_t>(target);
    return true;
}

int32_t CPxMemoryStream::Position()
{
    return m_buffer ? m_position : -1;
}

int32_t CPxMemoryStream::Length()
{
    return m_buffer ? m_size : -1;
}

bool CPxMemoryStream::FlushBuffer()
{
    return m_buffer != nullptr;
}

bool CPxMemoryStream::AtEnd()
{
    return !m_buffer || m_position >= m_size;
}

int32_t CPxMemoryStream::HasError()
{
    if (!m_buffer)
        return -1;
    // Only a seek can bring the position past the size: reads stop there and writes raise it.
    return m_position > m_size ? 1 : 0;
}

bool CPxMemoryStream::PutByte(uint8_t value)
{
    if (!m_buffer)
        return false;
    if (m_position == INT32_MAX || !Grow(static_cast<uint64_t>(m_position) + 1))
        return false;
    if (m_position > m_size)
        memset(m_buffer + m_size, 0, static_cast<size_t>(m_position - m_size));
    m_buffer[m_position++] = value;
    if (m_position > m_size)
        m_size = m_position;
    return true;
}

int32_t CPxMemoryStream::GetByte()
{
    if (AtEnd())
        return -1;
    return m_buffer[m_position++];
}

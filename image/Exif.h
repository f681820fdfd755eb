// Exif reader: walks the marker sections at the head of a JPEG file and
// fills an ExifRecord with the camera, exposure and resolution values.
// Read only; nothing here ever writes a file.
#ifndef ORVANE_IMAGE_EXIF_H
#define ORVANE_IMAGE_EXIF_H

#include <cstdint>

class CPxStream;

// Plain record handed to the image Properties page; all zero when created.
// Text fields are zero-terminated only because the record starts zeroed and
// each copy stays one byte short of the field.
struct ExifRecord {
    char version[5];
    char cameraMake[32];
    char cameraModel[40];
    char dateTime[20];
    int32_t height;
    int32_t width;
    int32_t orientation;
    int32_t isColour;
    int32_t sofMarker;
    int32_t flashFired;
    float focalLength;
    float exposureTime;
    float fNumber;
    float subjectDistance;
    float sensorWidth;
    float exposureBias;
    int32_t lightSource;
    int32_t meteringMode;
    int32_t exposureProgram;
    int32_t isoSpeed;
    int32_t compressedBitsPerPixel;
    float focalPlaneXRes;
    float focalPlaneYRes;
    float focalPlaneUnit;  // inches per unit
    float xResolution;
    float yResolution;
    float resolutionUnit;  // inches per unit
    float brightness;
    char comment[1000];
    // Points into the Exif section kept by the reader: valid only while the
    // reader that filled the record lives.
    uint8_t* thumbnail;
    uint32_t thumbnailSize;
    uint8_t isExif;
};

// One marker section as read from the file. The data starts with the
// section's two big-endian length bytes; size is that length (which counts
// those two bytes).
struct JpegSection {
    uint8_t* data;
    int32_t marker;
    uint32_t size;
};

class CPxExifReader {
public:
    enum { kMaxSections = 20 };
    enum { kParseExif = 1 };  // flag of ReadJpegSections

    // With a null record the reader allocates a zeroed one and owns it.
    explicit CPxExifReader(ExifRecord* record);
    ~CPxExifReader();

    CPxExifReader(const CPxExifReader&) = delete;
    CPxExifReader& operator=(const CPxExifReader&) = delete;

    // Reads sections from the stream's current position up to the start of
    // scan. Returns false (message in Error()) on a malformed file.
    bool ReadJpegSections(CPxStream* stream, int flags);

    // data: the section bytes after the two length bytes; length: the section
    // length field (so data holds length - 2 bytes).
    bool ParseExifBlock(const uint8_t* data, uint32_t length);

    // Parses one directory at base + offset of a TIFF block of the given
    // length (offsets in the block are relative to base). lastByte receives
    // the highest block offset any value of this directory tree reaches.
    bool ParseDirectory(uint32_t offset, const uint8_t* base, uint32_t length, ExifRecord* record, uint32_t* lastByte);

    // The value of one item in the given TIFF format, in the block's byte
    // order; 0 for formats that carry no number.
    double NumericValue(const uint8_t* bytes, int format) const;

    void ReadComment(const uint8_t* section, uint32_t length);
    void ReadFrameHeader(const uint8_t* section, uint32_t size, int marker);

    const char* Error() const { return m_error; }
    ExifRecord* Record() const { return m_record; }
    int SectionCount() const { return m_sectionCount; }
    const JpegSection* Section(int index) const;
    int ByteOrder() const { return m_byteOrder; }  // 0 Intel, 1 Motorola

private:
    void SetError(const char* text);
    uint32_t Get16(const uint8_t* p) const;
    uint32_t Get32(const uint8_t* p) const;
    // chained: the directory was reached through a next-directory link, so
    // it describes the thumbnail, not the picture.
    bool ParseDirectoryAt(uint32_t offset, const uint8_t* base, uint32_t length, ExifRecord* record, uint32_t* lastByte,
        int depth, bool chained);
    bool FollowLink(uint32_t offset, const uint8_t* base, uint32_t length, ExifRecord* record, uint32_t* lastByte,
        int depth, bool chained);

    ExifRecord* m_record;
    char m_error[256];
    int32_t m_exifImageWidth;
    int32_t m_byteOrder;
    JpegSection m_sections[kMaxSections];
    int32_t m_sectionCount;
    uint8_t m_ownsRecord;

    // Directories already parsed in the current Exif block: a directory that
    // links back to itself or to an ancestor is walked once.
    enum { kMaxDirectories = 32 };
    uint32_t m_visited[kMaxDirectories];
    int32_t m_visitedCount;
    uint32_t m_thumbnailOffset;
    uint32_t m_thumbnailSize;
};

#endif

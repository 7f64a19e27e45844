// Buffered file streams over the low-level file calls. Reading streams read
// straight from the file; writing streams collect small writes in a
// 65,536-byte buffer block (65,504 bytes used).
//
// A writing stream never touches the file it names until it is closed: the
// data goes to a temporary file in the same folder, and a FileClose that finds
// every write, the flush and the close successful renames it over the old
// file. Any failure leaves the old file as it was and removes the temporary.
#pragma once

#include <cstdint>

namespace model {

// Two mode characters packed into one int, the first in the low byte.
constexpr int32_t PackMode(const char (&m)[3]) { return m[0] | (m[1] << 8); }
inline constexpr int32_t kModeReadBinary = PackMode("rb");   // 0x6272
inline constexpr int32_t kModeReadText = PackMode("rt");     // 0x7472
inline constexpr int32_t kModeWriteBinary = PackMode("wb");  // 0x6277
inline constexpr int32_t kModeWriteText = PackMode("wt");    // 0x7477

inline constexpr int32_t kWriteBufferSize = 65536;

struct FileStream;

// Stream or null (no memory, a mode not in the list, open failed). Text and
// binary modes behave alike here.
FileStream* FileOpen(const char* path, int32_t mode);

// Bytes read directly from the file (fewer at its end), -1 on an error. A
// read of 16 MiB or more is done in pieces on every core.
int64_t FileRead(FileStream* stream, void* buffer, int64_t length);

// length, or fewer / 0 when the data could not be written.
int64_t FileWrite(FileStream* stream, const void* data, int64_t length);

// 1 when the buffer was written completely, else 0 (the rest stays buffered).
int FileFlush(FileStream* stream);

// Origin 0 start, 1 current, 2 end. Returns the position before the seek, or
// -1 when the flush before it failed (the position does not move) or the
// origin is not 0..2.
int64_t FileSeek(FileStream* stream, int64_t offset, int origin);

// Length of the file after flushing; the position does not change. -1 when
// the flush failed.
int64_t FileSize(FileStream* stream);

// Replaces the write buffer by a block of size bytes (size - 32 used; none
// for size <= 32). Nonzero when the stream has a buffer afterwards.
int SetFileBuffer(FileStream* stream, int32_t size);

// Flushes and closes; a writing stream replaces its file now. 1 when every
// write of the stream, the flush, the close and the rename succeeded, else 0
// (the old file is kept). Frees the stream; null gives 0.
int FileClose(FileStream* stream);

// Closes a writing stream without replacing its file: the temporary goes.
void FileAbandon(FileStream* stream);

// Number of open streams.
int OpenStreamCount();

// Test hooks: low-level writes fail (no space) once `bytes` more bytes were
// written (-1 switches it off); closes of writing streams fail while set.
void SetWriteFailAfter(int64_t bytes);
void SetCloseFails(bool fail);

} // namespace model

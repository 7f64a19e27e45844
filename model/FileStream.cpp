/*
 * Reads files directly and writes them through a buffer into a temporary file that takes the
 * target's place on closing. FileOpen picks one of the two paths. FileWrite, FileFlush, FileSeek
 * and SetFileBuffer record failures in the stream's failed flag, which nothing clears, and
 * FileClose consults it before renaming. Stream and buffer blocks come from one shared pool, and a
 * static count tracks the open streams. A stream ends with exactly one FileClose or FileAbandon,
 * which frees it.
 */
#include "model/FileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/Paths.h"
#include "model/Pool.h"
#include "platform/kernel/Parallel.h"

namespace model {

struct FileStream {
    char* buffer;      // write buffer block from the file pool, null for reading streams
    int32_t fill;      // bytes waiting in the buffer
    int32_t capacity;  // usable bytes of the buffer
    int handle;
    bool writing;
    bool failed;       // a write, flush or seek failed: the file must not replace the old one
    char temp[kPathMax];    // writing: the temporary file being written
    char target[kPathMax];  // writing: the file it replaces on a successful close
};

namespace {

Pool filePool;
int openStreams = 0;
// Bytes LowWrite may still pass on; a negative value means no limit.
int64_t writeBudget = -1;
bool closeFails = false;
unsigned tempCounter = 0;

ssize_t LowWrite(int fd, const char* data, size_t n)
{
    if (writeBudget >= 0) {
        if (writeBudget == 0) {
            errno = ENOSPC;
            return -1;
        }
        // With a budget of 10, a write of 8 leaves 2, the next write of 8 is cut to 2, and the one
        // after that fails with ENOSPC.
        n = std::min<size_t>(n, static_cast<size_t>(writeBudget));
        writeBudget -= static_cast<int64_t>(n);
    }
    return write(fd, data, n);
}

// Bytes written; fewer than n only on an error.
int64_t WriteAll(int fd, const char* data, int64_t n)
{
    int64_t done = 0;
    while (done < n) {
        size_t piece = static_cast<size_t>(std::min<int64_t>(n - done, INT32_MAX));
        ssize_t w = LowWrite(fd, data + done, piece);
        if (w < 0 && errno == EINTR)
            continue;
        // A short write is not an error: the loop goes on with the rest, and only a failure or a
        // write of nothing ends it early.
        if (w <= 0)
            break;
        done += w;
    }
    return done;
}

// The file a write to path replaces: the target of a symbolic link, so that
// the link survives the save.
void ResolveTarget(const char* native, char* target)
{
    struct stat st;
    char resolved[PATH_MAX];
    if (lstat(native, &st) == 0 && S_ISLNK(st.st_mode) && realpath(native, resolved) &&
        CopyPath(target, resolved, kPathMax))
        return;
    CopyPath(target, native, kPathMax);
}

// Creates a fresh temporary file beside the target; the handle or -1.
int CreateTemp(FileStream* s)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The name extends the target's, which keeps both files in one folder, because rename
        // cannot move a file across file systems. The process id separates running programs and
        // the counter separates streams within one.
        int n = std::snprintf(s->temp, sizeof s->temp, "%s.tmp%ld-%u", s->target, static_cast<long>(getpid()),
                              tempCounter++);
        if (n < 0 || static_cast<size_t>(n) >= sizeof s->temp)
            return -1;
        // O_EXCL makes open fail if the name exists, so no existing file is overwritten. Only that
        // failure leads to another name; other errors are returned at once.
        int fd = open(s->temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

FileStream* FileOpen(const char* path, int32_t mode)
{
    const bool reading = mode == kModeReadBinary || mode == kModeReadText;
    const bool writing = mode == kModeWriteBinary || mode == kModeWriteText;
    char native[kPathMax];
    if ((!reading && !writing) || !path || !NativePath(native, path, sizeof native) || !native[0])
        return nullptr;
    // The code relies on this block arriving zeroed: fill, buffer and failed are read before
    // anything here sets them.
    auto* s = static_cast<FileStream*>(MemAlloc(&filePool, sizeof(FileStream)));
    if (!s)
        return nullptr;
    s->writing = writing;
    if (reading) {
        s->handle = open(native, O_RDONLY | O_CLOEXEC);
        struct stat st;
        // Opening a directory for reading succeeds on POSIX systems, so it has to be turned away
        // after the open.
        if (s->handle >= 0 && (fstat(s->handle, &st) != 0 || S_ISDIR(st.st_mode))) {
            close(s->handle);
            s->handle = -1;
        }
    } else {
        ResolveTarget(native, s->target);
        struct stat st;
        // A directory is refused now, since the rename in FileClose could not replace it with a
        // file.
        const bool directory = stat(s->target, &st) == 0 && S_ISDIR(st.st_mode);
        s->handle = s->target[0] && !directory ? CreateTemp(s) : -1;
        if (s->handle >= 0 && !SetFileBuffer(s, kWriteBufferSize)) {
            close(s->handle);
            unlink(s->temp);
            s->handle = -1;
        }
    }
    if (s->handle < 0) {
        MemFree(&filePool, s);
        return nullptr;
    }
    ++openStreams;
    return s;
}

namespace {

// Bytes read into out (fewer at the end of the file), -1 on an error before
// any; from the file position, or from offset when it is not negative.
int64_t ReadAll(int handle, char* out, int64_t length, int64_t offset)
{
    int64_t done = 0;
    while (done < length) {
        size_t piece = static_cast<size_t>(std::min<int64_t>(length - done, INT32_MAX));
        ssize_t r = offset < 0 ? read(handle, out + done, piece) : pread(handle, out + done, piece, offset + done);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return done ? done : -1;
        if (r == 0)
            break;
        done += r;
    }
    return done;
}

} // namespace

int64_t FileRead(FileStream* s, void* buffer, int64_t length)
{
    constexpr int64_t kPiece = 4 << 20;
    // Pieces are 4 MiB, so the parallel path starts at 16 MiB. A handle that cannot seek, such as
    // a pipe, gives -1 here and is read in sequence.
    const int64_t start = length >= 4 * kPiece ? lseek(s->handle, 0, SEEK_CUR) : -1;
    if (start < 0)
        return ReadAll(s->handle, static_cast<char*>(buffer), length, -1);
    // A large read copies its pieces on every core, each from its own offset.
    const auto pieces = static_cast<size_t>((length + kPiece - 1) / kPiece);
    std::vector<int64_t> got(pieces);
    // The pieces go through pread, which leaves the shared file position alone, and each task
    // writes only its own slot of got and its own part of the buffer. A read of 17 MiB makes five
    // pieces, the last of 1 MiB.
    kernel::ParallelFor(pieces, 1, [&](size_t i) {
        const int64_t at = static_cast<int64_t>(i) * kPiece, n = std::min(kPiece, length - at);
        got[i] = ReadAll(s->handle, static_cast<char*>(buffer) + at, n, start + at);
    });
    // As one read would: the bytes up to the first short piece, -1 when
    // nothing came before an error.
    int64_t done = 0;
    for (size_t i = 0; i < pieces; ++i) {
        if (got[i] < 0)
            break;
        // If the third piece brings only 1 MiB, the result is 4 + 4 + 1 = 9 MiB, and bytes that
        // later pieces placed in the buffer are not counted.
        done += got[i];
        if (got[i] < std::min(kPiece, length - static_cast<int64_t>(i) * kPiece))
            break;
    }
    if (done == 0 && got[0] < 0)
        return -1;
    // Moves the position past the counted bytes, so that the next read continues there.
    lseek(s->handle, start + done, SEEK_SET);
    return done;
}

int64_t FileWrite(FileStream* s, const void* data, int64_t length)
{
    if (!s->writing || length <= 0)
        return 0;
    auto* bytes = static_cast<const char*>(data);
    // With 65,504 usable bytes and 65,000 waiting, a write of 1,000 does not fit: the 65,000 go
    // out first and the 1,000 then start a new buffer.
    if (length <= s->capacity - s->fill) {
        std::memcpy(s->buffer + s->fill, bytes, static_cast<size_t>(length));
        s->fill += static_cast<int32_t>(length);
        return length;
    }
    if (s->fill > 0) {
        int64_t w = WriteAll(s->handle, s->buffer, s->fill);
        const bool complete = w == s->fill;
        s->fill = 0;
        if (!complete) {
            s->failed = true;
            return 0;
        }
    }
    // Also the path without a buffer: capacity is then 0 and every write goes straight to the
    // file.
    if (length >= s->capacity) {
        int64_t w = WriteAll(s->handle, bytes, length);
        if (w < length)
            s->failed = true;
        return w;
    }
    std::memcpy(s->buffer, bytes, static_cast<size_t>(length));
    s->fill = static_cast<int32_t>(length);
    return length;
}

int FileFlush(FileStream* s)
{
    if (s->fill == 0)
        return 1;
    int64_t w = WriteAll(s->handle, s->buffer, s->fill);
    if (w < s->fill) {
        // The unwritten bytes move to the front, so a later flush resumes exactly where this one
        // stopped.
        std::memmove(s->buffer, s->buffer + w, static_cast<size_t>(s->fill - w));
        s->fill -= static_cast<int32_t>(w);
        s->failed = true;
        return 0;
    }
    s->fill = 0;
    return 1;
}

int64_t FileSeek(FileStream* s, int64_t offset, int origin)
{
    static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    // Buffered bytes belong at the old position, so they must be written before it moves.
    if (origin < 0 || origin > 2 || !FileFlush(s))
        return -1;
    off_t before = lseek(s->handle, 0, SEEK_CUR);
    if (before < 0 || lseek(s->handle, static_cast<off_t>(offset), whence[origin]) < 0) {
        if (s->writing)
            s->failed = true;
        return -1;
    }
    return before;
}

int64_t FileSize(FileStream* s)
{
    struct stat st;
    if (!FileFlush(s) || fstat(s->handle, &st) != 0)
        return -1;
    return st.st_size;
}

int SetFileBuffer(FileStream* s, int32_t size)
{
    if (!FileFlush(s))
        return 0;
    // Reached only with an empty buffer, as the flush above returns early on failure and keeps the
    // old block.
    MemFree(&filePool, s->buffer);
    s->buffer = nullptr;
    s->capacity = s->fill = 0;
    if (size > 32) {
        s->buffer = static_cast<char*>(MemAlloc(&filePool, static_cast<uint32_t>(size)));
        if (s->buffer)
            s->capacity = size - 32;
    }
    return s->buffer != nullptr;
}

int FileClose(FileStream* s)
{
    if (!s)
        return 0;
    bool ok = true;
    if (s->writing)
        ok = FileFlush(s) && !s->failed && !closeFails;
    // Closing comes before the rename because close can still report a write error.
    if (close(s->handle) != 0)
        ok = false;
    if (s->writing) {
        if (ok && std::rename(s->temp, s->target) != 0)
            ok = false;
        if (!ok)
            unlink(s->temp);
    }
    MemFree(&filePool, s->buffer);
    MemFree(&filePool, s);
    --openStreams;
    return ok ? 1 : 0;
}

void FileAbandon(FileStream* s)
{
    if (!s)
        return;
    s->failed = true;
    // Dropping the buffered bytes leaves the flush in FileClose nothing to write, and the failed
    // flag makes it delete the temporary file.
    s->fill = 0;
    FileClose(s);
}

int OpenStreamCount() { return openStreams; }

void SetWriteFailAfter(int64_t bytes) { writeBudget = bytes; }
void SetCloseFails(bool fail) { closeFails = fail; }

} // namespace model

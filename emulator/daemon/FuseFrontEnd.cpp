#include "emulator/daemon/FuseFrontEnd.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kv900emu {

namespace {

NodeStore &_store()
{
    return *static_cast<NodeStore *>(fuse_get_context()->private_data);
}

void *_init(fuse_conn_info *, fuse_config *pConfig)
{
    // Every read must reach the chip model, and a node that vanished must vanish at
    // once: no page cache, no attribute or name caching.
    pConfig->direct_io = 1;
    pConfig->entry_timeout = 0;
    pConfig->negative_timeout = 0;
    pConfig->attr_timeout = 0;
    return fuse_get_context()->private_data;
}

int _getattr(const char *szPath, struct stat *pStat, fuse_file_info *)
{
    std::memset(pStat, 0, sizeof *pStat);
    pStat->st_uid = getuid();
    pStat->st_gid = getgid();
    if (std::strcmp(szPath, "/") == 0) {
        pStat->st_mode = S_IFDIR | 0755;
        pStat->st_nlink = 2;
        return 0;
    }
    const int nNode = nodeFromPath(szPath);
    if (nNode < 0 || !_store().present(nNode))
        return -ENOENT;
    pStat->st_mode = S_IFREG | 0600;
    pStat->st_nlink = 1;
    pStat->st_size = static_cast<off_t>(_store().sizeBytes(nNode));
    pStat->st_blksize = 512;
    pStat->st_blocks = pStat->st_size / 512;
    return 0;
}

int _readdir(const char *szPath, void *pBuffer, fuse_fill_dir_t fill, off_t, fuse_file_info *,
             fuse_readdir_flags)
{
    if (std::strcmp(szPath, "/") != 0)
        return -ENOTDIR;
    fill(pBuffer, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    fill(pBuffer, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    for (int nNode = 0; nNode < kNodeCount; ++nNode) {
        if (!_store().present(nNode))
            continue;
        char szName[16];
        std::snprintf(szName, sizeof szName, "rdisk%d", nNode);
        fill(pBuffer, szName, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    }
    return 0;
}

int _open(const char *szPath, fuse_file_info *pInfo)
{
    const int nNode = nodeFromPath(szPath);
    if (nNode < 0 || !_store().present(nNode))
        return -ENOENT;
    if (!_store().open(nNode))
        return -EIO;
    pInfo->direct_io = 1;
    pInfo->keep_cache = 0;
    pInfo->fh = static_cast<uint64_t>(nNode) | static_cast<uint64_t>(_store().generation(nNode)) << 32;
    return 0;
}

// The node of an open handle, or -1 when its device went away since the open.
int _handleNode(const fuse_file_info *pInfo)
{
    const int nNode = static_cast<int>(pInfo->fh & 0xFFFFFFFFu);
    const auto nGeneration = static_cast<uint32_t>(pInfo->fh >> 32);
    return _store().present(nNode) && _store().generation(nNode) == nGeneration ? nNode : -1;
}

// Reads and writes past the end behave as on a block device: a read there returns
// nothing, a write there fails with ENOSPC, and both are cut at the end.
size_t _clip(int nNode, size_t nLength, off_t nOffset)
{
    const uint64_t nSize = _store().sizeBytes(nNode);
    const uint64_t nStart = static_cast<uint64_t>(nOffset);
    if (nStart >= nSize)
        return 0;
    return static_cast<size_t>(std::min<uint64_t>(nLength, nSize - nStart));
}

int _read(const char *, char *pBuffer, size_t nLength, off_t nOffset, fuse_file_info *pInfo)
{
    // An enclosure unplugged under an open handle behaves as a vanished disk.
    const int nNode = _handleNode(pInfo);
    if (nNode < 0)
        return -EIO;
    if (nOffset < 0)
        return -EINVAL;
    const size_t nCount = _clip(nNode, nLength, nOffset);
    if (nCount == 0)
        return 0;
    const ssize_t nDone = _store().read(nNode, pBuffer, nCount, static_cast<uint64_t>(nOffset));
    return static_cast<int>(nDone);
}

int _write(const char *, const char *pBuffer, size_t nLength, off_t nOffset, fuse_file_info *pInfo)
{
    const int nNode = _handleNode(pInfo);
    if (nNode < 0)
        return -EIO;
    if (nOffset < 0)
        return -EINVAL;
    const size_t nCount = _clip(nNode, nLength, nOffset);
    if (nCount == 0)
        return nLength == 0 ? 0 : -ENOSPC;
    const ssize_t nDone = _store().write(nNode, pBuffer, nCount, static_cast<uint64_t>(nOffset));
    return static_cast<int>(nDone);
}

// A device has a fixed size; like a block device node, O_TRUNC changes nothing.
int _truncate(const char *szPath, off_t, fuse_file_info *)
{
    const int nNode = nodeFromPath(szPath);
    return nNode >= 0 && _store().present(nNode) ? 0 : -ENOENT;
}

int _create(const char *, mode_t, fuse_file_info *)
{
    return -EACCES;
}

} // namespace

int nodeFromPath(const char *szPath)
{
    static const char st_prefix[] = "/rdisk";
    if (std::strncmp(szPath, st_prefix, sizeof st_prefix - 1) != 0)
        return -1;
    const char *pDigits = szPath + sizeof st_prefix - 1;
    const size_t nDigits = std::strlen(pDigits);
    if (nDigits == 0 || nDigits > 2 || std::strspn(pDigits, "0123456789") != nDigits ||
        (nDigits == 2 && pDigits[0] == '0'))
        return -1;
    const int nNode = std::atoi(pDigits);
    return nNode < kNodeCount ? nNode : -1;
}

const fuse_operations &fuseOperations()
{
    static const fuse_operations st_operations = [] {
        fuse_operations ops {};
        ops.init = _init;
        ops.getattr = _getattr;
        ops.readdir = _readdir;
        ops.open = _open;
        ops.read = _read;
        ops.write = _write;
        ops.truncate = _truncate;
        ops.create = _create;
        return ops;
    }();
    return st_operations;
}

} // namespace kv900emu

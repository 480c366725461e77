// A fresh folder as drive C: for every test, and short-hands for INT 21h.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel/drives.h"
#include "platform/kernel/kernel.h"

// SetUp makes a temporary folder, names it in SFX_DRIVE_C and resets the layer; TearDown resets
// again and deletes the folder. Host maps a relative name into it for work done directly on the
// host, while CallWithPath and its wrappers go through DOS3Call. A derived fixture overriding
// SetUp or TearDown must call these too.
class KernelTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "kernel-test-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        setenv("SFX_DRIVE_C", root.c_str(), 1);
        KernelResetForTests();
    }

    void TearDown() override {
        // Comes before the deletion, as it closes handles a test left open.
        KernelResetForTests();
        std::error_code ignored;
        // Restores the owner's rights on the root folder itself, not on entries below; errors are
        // swallowed so that cleanup does not throw.
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(root, ignored);
    }

    std::string Host(const std::string& relative) const { return root + "/" + relative; }

    void WriteHostFile(const std::string& relative, const std::string& content) const {
        std::ofstream(Host(relative), std::ios::binary) << content;
    }

    std::string ReadHostFile(const std::string& relative) const {
        std::ifstream in(Host(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // INT 21h with a path in DS:DX; returns the carry flag.
    WORD CallWithPath(WORD ax, const char* path, DOSREGS* regs) {
        regs->ax = ax;
        regs->dx = 0;
        DOSSEGS segs = {nullptr, const_cast<char*>(path)};
        return DOS3Call(regs, &segs);
    }

    WORD CallPath(WORD ax, const char* path, WORD cx = 0) {
        DOSREGS regs = {};
        regs.cx = cx;
        return CallWithPath(ax, path, &regs);
    }

    // 3Dh: the handle, or -1.
    int16_t DosOpen(const char* path, BYTE access = 0) {
        DOSREGS regs = {};
        return CallWithPath(static_cast<WORD>(0x3D00 | access), path, &regs) ? -1 : static_cast<int16_t>(regs.ax);
    }

    WORD DosCloseHandle(int16_t handle) {
        DOSREGS regs = {};
        regs.ax = 0x3E00;
        regs.bx = static_cast<WORD>(handle);
        return DOS3Call(&regs, nullptr);
    }

    std::string root;
};

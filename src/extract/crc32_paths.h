// The CRC-32's three ways of computing, for the tests that hold them to one
// another: each gives the value of Crc32 on a processor that offers it.
#pragma once

#include <cstddef>

#include "platform/types.h"

enum CrcPath { CRC_BY_TABLES, CRC_BY_FOLDING, CRC_BY_WIDE_FOLDING };

bool CrcPathAvailable(CrcPath path);
uint32_t Crc32By(CrcPath path, uint32_t crc, const BYTE* data, size_t length);

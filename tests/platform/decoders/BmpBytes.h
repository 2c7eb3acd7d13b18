#pragma once
#include <QByteArray>
#include <cstdint>

// Little-endian fields written into a BMP built byte by byte.
namespace picbasket::test {

inline void put16(QByteArray& b, int at, uint32_t v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

inline void put32(QByteArray& b, int at, uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

} // namespace picbasket::test

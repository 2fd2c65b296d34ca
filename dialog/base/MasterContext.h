// What the operator has selected and what the last library call returned.
#pragma once

#include <array>
#include <cstdint>

struct MasterContext {
    uint8_t slot = 0;
    uint8_t baudCode = 0;
    uint16_t baudFactor = 15;
    uint8_t nodeId = 1;
    uint8_t listedPdoType = 0;  // 0 RxPDO, 1 TxPDO: the type IDC_PDO_LIST holds
    uint16_t currentCobId = 0;  // COB-ID of the PDO selected in IDC_PDO_LIST, 0 for none
    uint16_t lastStatus = 0;
    uint8_t callFlag = 1;
};

// The program's one context, alive for the whole process.
extern MasterContext masterContext;

struct BitRate {
    const char* item;     // IDC_BAUD's item text
    uint16_t baudFactor;  // passed to AddNode
};

// IDC_BAUD's items in order; the index is the bit-rate code.
inline constexpr std::array<BitRate, 8> kBitRates{{
    {"    10 kbps", 15},
    {"    20 kbps", 7},
    {"    50 kbps", 3},
    {"  125 kbps", 1},
    {"  250 kbps", 1},
    {"  500 kbps", 0},
    {"  800 kbps", 0},
    {"1000 kbps", 0},
}};

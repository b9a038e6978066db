// CRC-16 with the MODBUS parameters: initial 0xFFFF, reflected polynomial 0xA001, no final XOR.
// Device frames and update-server frames store it high byte first, preset files low byte first.
#pragma once

#include <cstddef>
#include <cstdint>

uint16_t Crc16(const uint8_t *data, size_t length, uint16_t crc = 0xFFFF);

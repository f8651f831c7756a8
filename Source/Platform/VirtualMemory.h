#pragma once
// Page allocation in the shape of VirtualAlloc/VirtualFree, over mmap/munmap. Reserving and
// committing are one step here: any allocation type with MEM_COMMIT or MEM_RESERVE maps
// zeroed read-write pages.
#include <cstddef>
#include <cstdint>

namespace Platform
{
  constexpr uint32_t MEM_COMMIT = 0x1000;
  constexpr uint32_t MEM_RESERVE = 0x2000;
  constexpr uint32_t MEM_DECOMMIT = 0x4000;
  constexpr uint32_t MEM_RELEASE = 0x8000;
  constexpr uint32_t PAGE_NOACCESS = 0x01;
  constexpr uint32_t PAGE_READONLY = 0x02;
  constexpr uint32_t PAGE_READWRITE = 0x04;

  // Null when the address is not null (placing pages is not offered), the size is 0, the type
  // asks for neither commit nor reserve, or the pages cannot be mapped.
  void* VirtualAlloc(void* address, std::size_t size, uint32_t allocationType, uint32_t protect);
  // MEM_RELEASE unmaps the whole block VirtualAlloc gave (size must then be 0, as on Windows);
  // MEM_DECOMMIT keeps the mapping. False on a bad combination.
  bool VirtualFree(void* address, std::size_t size, uint32_t freeType);
}

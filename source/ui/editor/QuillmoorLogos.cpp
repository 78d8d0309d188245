#include "QuillmoorLogos.h"

namespace QuillmoorLogos
{
// The maker's mark: a white "T" in a ring.
const char* const makerLogoSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" width="100" height="100">
  <circle cx="50" cy="50" r="44" fill="none" stroke="#eee2df" stroke-width="6"/>
  <path d="M28 28 H72 V38 H55 V76 H45 V38 H28 Z" fill="#eee2df"/>
</svg>)svg";

// The product's mark: a quill over a wave, in the accent colour.
const char* const productLogoSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" width="100" height="100">
  <rect x="4" y="4" width="92" height="92" rx="14" fill="#00b8f8"/>
  <path d="M70 14 C48 22 34 44 30 74 L36 74 C42 50 54 32 74 18 Z" fill="#1d1d1d"/>
  <path d="M12 80 Q24 66 36 80 T60 80 T84 80" fill="none" stroke="#1d1d1d" stroke-width="5" stroke-linecap="round"/>
</svg>)svg";
} // namespace QuillmoorLogos

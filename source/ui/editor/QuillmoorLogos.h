#pragma once

// The maker's and the product's logos as SVG text.
namespace QuillmoorLogos
{
extern const char* const makerLogoSvg;
extern const char* const productLogoSvg;
} // namespace QuillmoorLogos

// The maker's contact data, shown in the About box and used by its links.
#pragma once

namespace maker {
inline constexpr const char* Website = "https://www.veltrana.example";
inline constexpr const char* WebsiteShown = "www.veltrana.example";
inline constexpr const char* Email = "support@veltrana.example";
inline constexpr const char* Phone = "+420 555 010 123";
} // namespace maker

#include "font_set_up_ahead.h"

#include <fontconfig/fontconfig.h>
#include <malloc.h>

namespace pemra {

FontSetUpAhead::FontSetUpAhead()
{
    // The editor's few threads allocate little; arenas of their own would only hold memory.
    mallopt(M_ARENA_MAX, 1);
    // The same set-up Qt's font database begins with; once done, Qt finds it done.
    m_thread = std::thread([] { FcInit(); });
}

FontSetUpAhead::~FontSetUpAhead()
{
    Wait();
}

void FontSetUpAhead::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

}  // namespace pemra

#include "font_set_up_ahead.h"

#include <fontconfig/fontconfig.h>
#include <malloc.h>

namespace pemra {

FontSetUpAhead::FontSetUpAhead()
    // The same set-up Qt's font database begins with; once done, Qt finds it done.
    : m_thread([] { FcInit(); })
{
}

FontSetUpAhead::~FontSetUpAhead()
{
    Wait();
}

void FontSetUpAhead::Wait()
{
    if (!m_thread.joinable())
        return;
    m_thread.join();
    // The thread had a memory arena of its own, which the configuration's reading left full
    // of freed pieces; they go back to the system.
    malloc_trim(0);
}

}  // namespace pemra

/* Touches on KWin's seat through its fake input (org_kde_kwin_fake_input), as a touch screen's
 * driver would give them; one finger. Its arguments are the steps, in compositor coordinates:
 *   down X Y   move X Y   up   cancel (the compositor takes the touch back)   wait MS
 * and it ends once KWin has had them all. Exit status 2 where KWin offers no fake input. */
#include "fake-input-client-protocol.h"
// The protocol's interface tables, as wayland-scanner writes them, in this file's unit (their
// "hidden" mark means nothing after the header's declaration).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#include "fake-input-protocol.c"
#pragma GCC diagnostic pop

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <wayland-client.h>

namespace {

org_kde_kwin_fake_input* fake = nullptr;

void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 2)
        fake = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 2));
}

void GlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kListener = {Global, GlobalRemove};

} // namespace

int main(int argc, char** argv) {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "fake_touch: no Wayland display\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kListener, nullptr);
    wl_display_roundtrip(display);
    if (!fake) {
        std::fprintf(stderr, "fake_touch: the compositor offers no fake input\n");
        return 2;
    }
    org_kde_kwin_fake_input_authenticate(fake, "paint tests", "touches for a test");
    for (int i = 1; i < argc; ++i) {
        const char* step = argv[i];
        if (std::strcmp(step, "down") == 0 || std::strcmp(step, "move") == 0) {
            if (i + 2 >= argc) return 1;
            const wl_fixed_t x = wl_fixed_from_double(std::atof(argv[i + 1]));
            const wl_fixed_t y = wl_fixed_from_double(std::atof(argv[i + 2]));
            if (step[0] == 'd')
                org_kde_kwin_fake_input_touch_down(fake, 0, x, y);
            else
                org_kde_kwin_fake_input_touch_motion(fake, 0, x, y);
            org_kde_kwin_fake_input_touch_frame(fake);
            i += 2;
        } else if (std::strcmp(step, "up") == 0) {
            org_kde_kwin_fake_input_touch_up(fake, 0);
            org_kde_kwin_fake_input_touch_frame(fake);
        } else if (std::strcmp(step, "cancel") == 0) {
            org_kde_kwin_fake_input_touch_cancel(fake);
        } else if (std::strcmp(step, "wait") == 0 && i + 1 < argc) {
            wl_display_roundtrip(display);
            usleep(useconds_t(std::atoi(argv[++i])) * 1000);
        } else {
            std::fprintf(stderr, "fake_touch: what is %s?\n", step);
            return 1;
        }
        wl_display_roundtrip(display);
    }
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}

// The browser's window: SDL's canvas takes the input, and the frames go into
// a picture of the page's own laid over it (packaging/web/page.js), which the
// browser composes with the page. No renderer of SDL's draws: the page has no
// OpenGL, and putting the pixels straight into a canvas is the cheapest way
// there.
#include <SDL.h>
#include <emscripten.h>

#include <vector>

#include "platform/KitWindow.h"
#include "platform/System.h"

// Puts the frame (RGBA bytes) into the page's picture: the picture's own
// pixels are the frame enlarged `scale` times with hard edges, and the
// picture is laid over the window's canvas at the rectangle (drawable
// pixels, `outputWidth` of them across `windowWidth` page units), where the
// browser smooths it the rest of the way as it composes the page.
EM_JS(void, nightglaze_show_frame,
      (const void* rgba, int width, int height, int scale, int rectX, int rectY, int rectWidth,
       int rectHeight, int outputWidth, int windowWidth),
      {
          const picture = Module.nightglazePicture;
          if (!picture)
              return;
          let show = Module.nightglazeShow;
          if (!show || show.width != width || show.height != height) {
              const small = document.createElement("canvas");
              small.width = width;
              small.height = height;
              show = Module.nightglazeShow = {
                  width : width,
                  height : height,
                  small : small,
                  smallContext : small.getContext("2d"),
                  context : picture.getContext("2d"),
                  scale : 0,
                  place : ""
              };
          }
          const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
          const image = new ImageData(pixels, width, height);
          if (show.scale != scale) {
              show.scale = scale;
              picture.width = width * scale;
              picture.height = height * scale;
          }
          // Page units; the browser puts the picture on whole device pixels.
          const unit = windowWidth / outputWidth;
          const place = [ rectX * unit, rectY * unit, rectWidth * unit, rectHeight * unit ].join();
          if (show.place != place) {
              show.place = place;
              picture.style.left = rectX * unit + "px";
              picture.style.top = rectY * unit + "px";
              picture.style.width = rectWidth * unit + "px";
              picture.style.height = rectHeight * unit + "px";
              picture.hidden = false;
          }
          if (scale == 1) {
              show.context.putImageData(image, 0, 0);
          } else {
              show.smallContext.putImageData(image, 0, 0);
              show.context.imageSmoothingEnabled = false;
              show.context.drawImage(show.small, 0, 0, width * scale, height * scale);
          }
      });

namespace kit {

namespace {

class PageWindow : public KitWindow {
public:
    PageWindow(int w, int h) : KitWindow(w, h) {}

    void Present(const uint32_t* frame) override {
        Show(frame, Mapping());
        system::WaitForDeadline(pacer.Deadline(SDL_GetPerformanceCounter()));
        const uint64_t now = SDL_GetPerformanceCounter();
        pacer.Presented(now, now);
    }

    FrameMapping Mapping() const override {
        int ww = frameWidth;
        int wh = frameHeight;
        int ow = frameWidth;
        int oh = frameHeight;
        SDL_GetWindowSize(window, &ww, &wh);
        // The canvas has more pixels than page units on a fine display.
        SDL_GetWindowSizeInPixels(window, &ow, &oh);
        return FrameMapping(frameWidth, frameHeight, ww, wh, ow, oh);
    }

    bool Open(const std::string& title, bool windowed, KitImage* icon) {
        return Create(title, windowed, 0, icon);
    }

private:
    void Show(const uint32_t* frame, const FrameMapping& mapping) {
        // The page's pictures take bytes in the order red, green, blue, alpha.
        const size_t count = size_t(mapping.frameWidth) * mapping.frameHeight;
        rgba.resize(count);
        uint32_t* out = rgba.data();
        for (size_t i = 0; i < count; ++i) {
            const uint32_t p = frame[i];
            out[i] = 0xff000000u | (p & 0x0000ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
        }
        nightglaze_show_frame(out, mapping.frameWidth, mapping.frameHeight, mapping.wholeScale,
                              mapping.rectX, mapping.rectY, mapping.rectWidth, mapping.rectHeight,
                              mapping.outputWidth, mapping.windowWidth);
    }

    std::vector<uint32_t> rgba;
};

}  // namespace

std::unique_ptr<Screen> OpenWindowScreen(const std::string& title, int frameWidth, int frameHeight,
                                         bool windowed, KitImage* icon) {
    auto screen = std::make_unique<PageWindow>(frameWidth, frameHeight);
    if (!screen->Open(title, windowed, icon))
        return nullptr;
    return screen;
}

}  // namespace kit

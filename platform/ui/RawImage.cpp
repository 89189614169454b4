#include "platform/ui/RawImage.h"

namespace engine {

void RawImage::draw(const DrawContext& context) const {
    Color tint = color;
    tint.a *= context.groupAlpha;
    if (tint.a <= 0)
        return;
    // Without a picture (one still downloading) it shows as a plain panel of its colour.
    if (picture)
        context.painter.drawPicture(*picture, context.area, uv, tint);
    else
        context.painter.fillRect(context.area, tint);
}

} // namespace engine

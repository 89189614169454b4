#pragma once

#include "platform/engine/Geometry.h"
#include "platform/ui/ScrollView.h"

// A vertically scrolling list on the viewport object: it lays the shown children of `content` out
// in sibling order, `columns` to a line from the top, `cellSize` apart plus `spacing`, sizes the
// content to fit them, and moves the content up and down when dragged, within its range. The
// layout follows every change of the children (a row shown, an entry moved in front) by the next
// frame; each time the list is shown it starts at the top.
//
// The content is pinned to the top centre of the viewport; its children are pinned to the top
// centre of the content.
class ScrollList : public engine::ScrollView {
public:
    ScrollList() { horizontal = false; }

    int columns = 1;
    engine::Vec2 cellSize{100, 100};
    engine::Vec2 spacing{0, 0};
    float paddingTop = 0;
    float paddingBottom = 0;

    // How far the content is scrolled down, in canvas units: 0 at the top.
    float scrollOffset() const;
    void setScrollOffset(float offset);
    // The largest offset: the content's height beyond the viewport's.
    float maxScrollOffset() const;

    // Places the children and sizes the content now.
    void rebuildLayout();

    void drag(engine::Vec2 delta) override;
    nlohmann::json inspect() const override;

protected:
    void onEnable() override;
    void update() override;
    // Lays out rows that only another frame's work can change.
    bool needsFrames() const override { return false; }
};

#pragma once
// Drawing of one object's own content with cairo and pango (no children).
#include <vector>

#include "platform/core/display.hpp"

typedef struct _cairo cairo_t;

namespace tarvels::render {

// Appends the shape's outline to the current path, in the user space of cr.
void appendShapePath(cairo_t* cr, const platform::ShapeDef& s);
// False when the shape leaves every pixel as it is (no paint, or fully transparent).
bool paints(const platform::ShapeDef& s);
// Fills and strokes one shape.
void drawShape(cairo_t* cr, const platform::ShapeDef& s);
void drawShapes(cairo_t* cr, const std::vector<platform::ShapeDef>& shapes);
// A text field's text in its box (0, 0, boxWidth, boxHeight), clipped to the box;
// while it is edited, with its caret after the text, or the text marked while all selected.
void drawText(cairo_t* cr, const platform::TextField& t);
// An input field with the stage's focus: what is typed goes there.
bool textEdited(const platform::TextField& t);

// The shapes an object draws itself (a Shape's, a container's frame drawing); empty for others.
inline const platform::ShapeList* ownShapes(const platform::DisplayObject& o) { return o.ownShapes(); }
// True when the object draws anything of its own.
bool hasOwnDrawing(const platform::DisplayObject& o);
// Draws the object's own content in its own units.
void drawOwn(cairo_t* cr, const platform::DisplayObject& o);
// Bounds of the object's own drawing in its own units, generous enough for
// antialiasing and miter joins.
platform::Rect ownDrawingBounds(const platform::DisplayObject& o);

}  // namespace tarvels::render

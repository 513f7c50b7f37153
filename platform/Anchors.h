#pragma once
// Anchoring of a control to its parent's edges, as a form designer states it: a control anchored
// left and right widens and narrows with its parent, one anchored right only keeps its distance
// to the parent's right edge, and the same holds for top and bottom. A control anchored left and
// top only (the default) never moves.
//
// The distances are taken from the control's design geometry against its parent's design size,
// so a parent that is laid out only later (a page of a page control) still anchors right.

#include <cstdint>

#include <QRect>
#include <QSize>

class QWidget;

using TAnchors = uint8_t;
constexpr TAnchors akLeft = 1u << 0;
constexpr TAnchors akTop = 1u << 1;
constexpr TAnchors akRight = 1u << 2;
constexpr TAnchors akBottom = 1u << 3;
constexpr TAnchors DefaultAnchors = akLeft | akTop;

// The geometry of a control with design rectangle Design inside a parent of ParentDesign size,
// once the parent has become Parent in size. Widths and heights never go below 0.
QRect AnchoredGeometry(const QRect& Design, const QSize& ParentDesign, const QSize& Parent, TAnchors Anchors);

// Anchors Control to its parent's edges. The control's current geometry is its design
// geometry; ParentDesign is the parent's design size (an invalid size: the parent's size now).
// From then on every resize of the parent places the control. Setting DefaultAnchors removes
// the control from the keeping. Nothing happens for a control without a parent.
void SetAnchors(QWidget* Control, TAnchors Anchors, QSize ParentDesign = QSize());

// The anchors given to Control, DefaultAnchors when none were.
TAnchors GetAnchors(const QWidget* Control);

// Anchoring of controls to their parent's edges through one watcher per parent.

#include "platform/Anchors.h"

#include <algorithm>
#include <vector>

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

// Watches one parent's resizes and places its anchored children.
class TAnchorKeeper final : public QObject {
public:
  explicit TAnchorKeeper(QWidget* Parent) : QObject(Parent), FParent(Parent) { Parent->installEventFilter(this); }

  struct TEntry {
    QPointer<QWidget> Control;
    TAnchors Anchors;
    QRect Design;
    QSize ParentDesign;
  };

  void Set(QWidget* Control, TAnchors Anchors, const QSize& ParentDesign)
  {
    // Removing first means a control anchored twice keeps only its latest entry, and entries whose
    // control has been destroyed (a null QPointer) are dropped too; DefaultAnchors then leaves the
    // control out entirely.
    Remove(Control);
    if (Anchors == DefaultAnchors)
      return;
    FEntries.push_back({Control, Anchors, Control->geometry(), ParentDesign});
    // A visible parent places the control at once; under a hidden parent the control is placed at
    // the parent's next resize.
    if (FParent->isVisible())
      Place(FEntries.back());
  }

  TAnchors Get(const QWidget* Control) const
  {
    for (const TEntry& E : FEntries)
      if (E.Control == Control)
        return E.Anchors;
    return DefaultAnchors;
  }

  // Only direct children are searched, so each parent has at most one keeper; with Create false
  // nothing is made, so GetAnchors never adds a watcher.
  static TAnchorKeeper* Of(QWidget* Parent, bool Create)
  {
    for (QObject* Child : Parent->children())
      if (auto* Keeper = dynamic_cast<TAnchorKeeper*>(Child))
        return Keeper;
    return Create ? new TAnchorKeeper(Parent) : nullptr;
  }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override
  {
    if (Watched == FParent && Event->type() == QEvent::Resize)
      for (const TEntry& E : FEntries)
        Place(E);
    // False lets the resize go on to the parent as usual.
    return false;
  }

private:
  void Remove(const QWidget* Control)
  {
    std::erase_if(FEntries, [Control](const TEntry& E) { return E.Control == Control || E.Control.isNull(); });
  }

  void Place(const TEntry& E) const
  {
    // An entry whose control was destroyed is skipped until the next Set removes it.
    if (E.Control)
      E.Control->setGeometry(AnchoredGeometry(E.Design, E.ParentDesign, FParent->size(), E.Anchors));
  }

  QWidget* FParent;
  std::vector<TEntry> FEntries;
};

// One axis: the start and length of a control for the anchors of its two edges.
void Axis(int Start, int Length, int DesignSpan, int Span, bool Near, bool Far, int& OutStart, int& OutLength)
{
  // Delta is how much the parent grew on this axis: design span 400 and span 500 give 100, so a
  // control at 10 with length 50 gets length 150 when anchored at both ends, start 110 when
  // anchored far only, and stays put otherwise.
  const int Delta = Span - DesignSpan;
  OutStart = Start;
  OutLength = Length;
  if (Far && Near)
    OutLength = std::max(0, Length + Delta);
  else if (Far)
    OutStart = Start + Delta;
}

} // namespace

QRect AnchoredGeometry(const QRect& Design, const QSize& ParentDesign, const QSize& Parent, TAnchors Anchors)
{
  int X = 0, W = 0, Y = 0, H = 0;
  Axis(Design.x(), Design.width(), ParentDesign.width(), Parent.width(), Anchors & akLeft, Anchors & akRight, X, W);
  Axis(Design.y(), Design.height(), ParentDesign.height(), Parent.height(), Anchors & akTop, Anchors & akBottom, Y, H);
  return QRect(X, Y, W, H);
}

void SetAnchors(QWidget* Control, TAnchors Anchors, QSize ParentDesign)
{
  QWidget* Parent = Control ? Control->parentWidget() : nullptr;
  if (!Parent)
    return;
  // The default QSize() is invalid, so a call without ParentDesign measures distances against the
  // parent's size at the moment of the call.
  if (!ParentDesign.isValid())
    ParentDesign = Parent->size();
  TAnchorKeeper::Of(Parent, true)->Set(Control, Anchors, ParentDesign);
}

TAnchors GetAnchors(const QWidget* Control)
{
  QWidget* Parent = Control ? Control->parentWidget() : nullptr;
  if (!Parent)
    return DefaultAnchors;
  const TAnchorKeeper* Keeper = TAnchorKeeper::Of(Parent, false);
  return Keeper ? Keeper->Get(Control) : DefaultAnchors;
}

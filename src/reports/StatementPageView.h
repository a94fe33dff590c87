#pragma once

// The pages of one commission statement in a window, one below the other on grey, each as
// wide as the view leaves room for, painted by the statement renderer as they print.

#include <QAbstractScrollArea>

namespace reports {

class StatementRenderer;

class StatementPageView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // Pages are never drawn narrower than this, in pixels; the view scrolls sideways then.
    static constexpr int minimumPageWidth = 560;

    explicit StatementPageView(QWidget* parent = nullptr);

    // The renderer whose pages are shown (it stays the caller's); the first statement.
    void setRenderer(const StatementRenderer* renderer);
    // Shows the pages of this statement of the renderer, from its first page.
    void showStatement(int statement);
    // After the renderer laid its pages out again.
    void pagesChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A page's width and height in pixels as the view draws it.
    QSizeF pageSize() const;
    void updateScrollBars();
    int pageCount() const;

    const StatementRenderer* m_renderer = nullptr;
    int m_statement = 0;
};

} // namespace reports

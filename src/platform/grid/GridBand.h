#pragma once

#include <QObject>
#include <QString>

namespace grid {

// A band: a caption over a run of columns or over bands of the next level.
// Its place in the view is its position in the view's band list.
class GridBand : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption NOTIFY changed)
    Q_PROPERTY(int Width READ width WRITE setWidth NOTIFY changed)
    Q_PROPERTY(bool Visible READ isVisible WRITE setVisible NOTIFY changed)
    Q_PROPERTY(int ParentBand READ parentBand WRITE setParentBand NOTIFY changed)
    Q_PROPERTY(FixedKind Fixed READ fixed WRITE setFixed NOTIFY changed)

public:
    enum FixedKind { fkNone, fkLeft, fkRight };
    Q_ENUM(FixedKind)

    using QObject::QObject;

    QString caption() const { return m_caption; }
    int width() const { return m_width; }
    bool isVisible() const { return m_visible; }
    // Position of the band above this one; -1 for a top-level band.
    int parentBand() const { return m_parentBand; }
    FixedKind fixed() const { return m_fixed; }

    void setCaption(const QString& caption);
    void setWidth(int width);
    void setVisible(bool visible);
    void setParentBand(int position);
    void setFixed(FixedKind kind);

signals:
    void changed();

private:
    QString m_caption;
    int m_width = 100;
    bool m_visible = true;
    int m_parentBand = -1;
    FixedKind m_fixed = fkNone;
};

} // namespace grid

// The picture control: shows its picture's bitmap unscaled at its top-left corner, sizes
// itself to the bitmap (AutoSize) and can leave out the pixels of the bottom-left pixel's
// colour (Transparent), so that the window background shows through them.
#pragma once

#include "Bitmap.h"

#include <QImage>
#include <QWidget>

class ImageView : public QWidget {
public:
    explicit ImageView(QWidget *parent);

    class Picture &Picture() { return m_picture; }

    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);

    // What the picture shows, for assistive technology, which sees it as an image. A change
    // is announced as screen readers expect.
    void SetAccessibleText(const QString &name, const QString &description);

    // The image that painting copies to the screen, converted when the bitmap has changed.
    const QImage &displayImage();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void bitmapChanged();
    void fitToBitmap();

    class Picture m_picture;
    bool m_autoSize = false;
    bool m_transparent = false;
    bool m_dirty = true;
    QImage m_image;
};

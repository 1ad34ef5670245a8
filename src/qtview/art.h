#pragma once

#include <QIcon>
#include <QLabel>
#include <QPixmap>

namespace pilotedit::qtview {

// The program's art for the window: the banner and the window icon, over
// the pixels built into the program (art_pixels.h) and the large banner in
// its resources.

// Registers the resources the large banner is packed in; call once before
// the first Banner.
void registerArt();

// The window icon at 32 px and at 64 px for screens of two device pixels
// per pixel; Qt takes the size that fits.
QIcon iconArt();

// The banner in the screen's own pixels: where a pixel takes more than one
// device pixel, the art drawn at twice the size. Chosen again at every
// paint, so the banner follows the window to a screen of another scale.
class Banner : public QLabel
{
public:
    explicit Banner(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showArtFor(qreal ratio);

    bool m_large = false;
};

} // namespace pilotedit::qtview

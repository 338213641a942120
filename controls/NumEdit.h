#pragma once

#include <functional>

#include <QLineEdit>

namespace pcp063 {

// A single-line edit for numbers. Focused, it shows the number plainly with
// a fixed number of decimals and lets only a well-formed number be typed;
// unfocused, it paints the number itself, with thousands separators. Its
// value is read from and written to the text.
class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget* parent = nullptr);

    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    int decimals() const { return m_decimals; }
    void setDecimals(int decimals);
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }
    double minValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }
    bool showSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool show);

    // The digits and the first decimal separator of the text, in order; the
    // text's leading "-" makes it negative. Anything else is ignored.
    double value() const;
    void setValue(double value);

    // Handlers the form assigns: run on focus in and out (out only while the
    // value is in range), on a key before the edit sees it (set the key to 0
    // to consume it), and when the value leaves its bounds.
    std::function<void()> OnEnter;
    std::function<void()> OnExit;
    std::function<void(int& key, Qt::KeyboardModifiers modifiers)> OnKeyDown;
    std::function<void()> OnOutOfRange;

    // True when MinValue <= value <= MaxValue, or when both bounds are 0.
    bool inRange() const;

    // The edit's context menu as the field offers it (the caller owns it).
    QMenu* createNumberMenu();

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString fixedText(double value) const;
    QString separatedText(double value) const;
    bool wholeTextSelected() const;
    // Steps of the typed-character filter; true when the character is
    // consumed (refused or handled in place).
    bool filterCharacter(QChar& c);
    bool toggleSign();
    bool placeDecimalSeparator();
    bool makeRoomInDecimals();
    int visibleTextWidth() const;
    bool fits(const QString& text) const;
    void insertIfItFits(const QString& typed);
    void pasteIfItFits();

    Qt::Alignment m_alignment = Qt::AlignRight;
    int m_decimals = 2;
    double m_maxValue = 0;
    double m_minValue = 0;
    bool m_showSeparator = true;
    bool m_focusedByMouse = false;
    bool m_leftByDeactivation = false; // the window's deactivation took the focus away
};

} // namespace pcp063

/*
 * Stores the field's text and emits textChanged only when the text differs.
 */
#include "screens/cadastro_obra/TextFieldState.h"

namespace vindral {

void TextFieldState::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

} // namespace vindral

#include "moc_TextFieldState.cpp"

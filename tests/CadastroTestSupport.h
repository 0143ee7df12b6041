#pragma once
// Shared by the sign-up tests: a form that passes every check (a Brazilian person with a valid
// CPF), to change one field at a time from.

#include "screens/login/CadastroUsuarioTelaState.h"

namespace vindral::test {

inline const QString SenhaForte = QStringLiteral("Forte!1");

inline void preencherCadastro(CadastroUsuarioTelaState &s, const QString &email = QStringLiteral("ana@example.com"))
{
    s.setNome(QStringLiteral("Ana"));
    s.setSobrenome(QStringLiteral("Souza"));
    s.escolherPais(QStringLiteral("brasil"));
    s.editarDocumento(QStringLiteral("52998224725"));
    s.editarTelefone(QStringLiteral("11987654321"));
    s.setEmail(email);
    s.editarSenha(SenhaForte);
    s.editarConfirmacao(SenhaForte);
    s.setTermosAceitos(true);
}

} // namespace vindral::test

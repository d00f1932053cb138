/*
 * Holds a fixed demo budget data set as constant arrays with internal linkage: reference code
 * tables, entities, bank accounts, and revenue, allocation and carried-commitment rows. Each array
 * is reached only through an accessor that returns a span or reference over static storage, so
 * callers can keep the view for the whole program and cannot change the data. Rows refer to one
 * another by code text and entity number, not by pointer. bankAccount resolves an account text by
 * linear search and throws when nothing matches.
 */
#include "demo/DemoCatalog.h"

#include <cstring>
#include <stdexcept>

namespace tesmira::demo {

namespace {

using enum RevenueKind;
using enum AllocationKind;
using enum CarriedStage;

// Funding source codes with their names, in ascending code order. Judging by the names, each code
// 9n (91 to 97) is the prior-years counterpart of 0n (01 to 07). No bank-account, revenue or
// allocation row below uses a 9n code, and every source code those rows carry ("01" to "05") is
// listed here.
const SourceDef kSources[] = {
    {"01", "TESOURO"},
    {"02", "TRANSFERÊNCIAS E CONVÊNIOS ESTADUAIS-VINCULADOS"},
    {"03", "RECURSOS PRÓPRIOS DE FUNDOS ESPECIAIS DE DESPESA-VINCULADOS"},
    {"04", "RECURSOS PRÓPRIOS DA ADMINISTRAÇÃO INDIRETA"},
    {"05", "TRANSFERÊNCIAS E CONVÊNIOS FEDERAIS-VINCULADOS"},
    {"06", "OUTRAS FONTES DE RECURSOS"},
    {"07", "OPERAÇÕES DE CRÉDITO"},
    {"91", "TESOURO - EXERCÍCIOS ANTERIORES"},
    {"92", "TRANSFERÊNCIAS E CONVÊNIOS ESTADUAIS - EXERCÍCIOS ANTERIORES"},
    {"93", "FUNDOS ESPECIAIS DE DESPESA - EXERCÍCIOS ANTERIORES"},
    {"94", "ADMINISTRAÇÃO INDIRETA - EXERCÍCIOS ANTERIORES"},
    {"95", "TRANSFERÊNCIAS E CONVÊNIOS FEDERAIS - EXERCÍCIOS ANTERIORES"},
    {"96", "OUTRAS FONTES - EXERCÍCIOS ANTERIORES"},
    {"97", "OPERAÇÕES DE CRÉDITO - EXERCÍCIOS ANTERIORES"},
};

// Application codes keyed by the pair of the first two values and sorted by that pair. One first
// code can carry several second codes, as "200" does with five, so a lookup needs both values.
// Every application pair used by the bank-account, revenue, allocation and carried rows is one of
// these rows.
const ApplicationDef kApplications[] = {
    {"110", "000", "GERAL"},
    {"200", "000", "EDUCAÇÃO - ENSINO GERAL"},
    {"200", "002", "PROGRAMA NACIONAL DE ALIMENTAÇÃO ESCOLAR - PNAE"},
    {"200", "003", "EDUCAÇÃO - CONTA TRANSITÓRIA DE REPASSES"},
    {"200", "004", "PROGRAMA NACIONAL DE APOIO AO TRANSPORTE ESCOLAR - PNATE"},
    {"200", "005", "TRANSPORTE ESCOLAR - CONVÊNIO ESTADUAL"},
    {"210", "000", "EDUCAÇÃO INFANTIL - CRECHE"},
    {"211", "000", "EDUCAÇÃO INFANTIL - CRECHE - RENDIMENTOS"},
    {"212", "001", "PROINFÂNCIA - CONSTRUÇÃO DE CRECHES"},
    {"220", "000", "ENSINO FUNDAMENTAL"},
    {"220", "001", "SALÁRIO-EDUCAÇÃO - QUOTA ESTADUAL E MUNICIPAL"},
    {"221", "000", "ENSINO FUNDAMENTAL - RENDIMENTOS"},
    {"240", "000", "EDUCAÇÃO INFANTIL - PRÉ-ESCOLA"},
    {"241", "000", "EDUCAÇÃO INFANTIL - PRÉ-ESCOLA - RENDIMENTOS"},
    {"250", "000", "FUNDEF - SALDO DE EXERCÍCIOS ANTERIORES"},
    {"251", "000", "FUNDEF - MAGISTÉRIO 60%"},
    {"252", "000", "FUNDEF - OUTRAS DESPESAS 40%"},
    {"253", "000", "FUNDEF - RENDIMENTOS DE APLICAÇÃO FINANCEIRA"},
    {"260", "000", "FUNDEB - GERAL"},
    {"261", "000", "FUNDEB - MAGISTÉRIO 60%"},
    {"262", "000", "FUNDEB - OUTRAS DESPESAS 40%"},
    {"263", "000", "FUNDEB - AJUSTES DE EXERCÍCIOS ANTERIORES"},
    {"271", "000", "FUNDEB - PROFISSIONAIS DA EDUCAÇÃO"},
    {"273", "000", "FUNDEB - OUTRAS DESPESAS DE CAPITAL"},
    {"277", "000", "FUNDEB - INATIVOS"},
    {"310", "000", "SAÚDE - ATENÇÃO BÁSICA"},
};

// Subfunction codes with their names, three digits with leading zeros kept ("031"), in ascending
// order. The three-digit code after the two-digit one in each allocation row is taken from here.
// "362", "364" and "368" are listed, but no allocation uses them.
const NamedCode kSubfunctions[] = {
    {"031", "Ação Legislativa"},
    {"122", "Administração Geral"},
    {"128", "Formação de Recursos Humanos"},
    {"272", "Previdência do Regime Estatutário"},
    {"301", "Atenção Básica"},
    {"306", "Alimentação e Nutrição"},
    {"361", "Ensino Fundamental"},
    {"362", "Ensino Médio"},
    {"364", "Ensino Superior"},
    {"365", "Educação Infantil"},
    {"366", "Educação de Jovens e Adultos"},
    {"367", "Educação Especial"},
    {"368", "Educação Básica"},
};

// Expense categories as five dotted groups, sorted, where a code with zero trailing groups heads
// the codes that follow it: 3.1.90.11.00 heads 3.1.90.11.01 and 3.1.90.11.37. Each code's
// ancestors, formed by zeroing its groups from the right, are listed too, up to 3.0.00.00.00 or
// 4.0.00.00.00. Names repeat (3.1.90.00.00 and 3.3.90.00.00 are both "Aplicações Diretas"), so
// lookups must go by code. Every element and subelement used by the allocation and carried rows is
// a code from this table.
const NamedCode kCategories[] = {
    {"3.0.00.00.00", "Despesas Correntes"},
    {"3.1.00.00.00", "Pessoal e Encargos Sociais"},
    {"3.1.90.00.00", "Aplicações Diretas"},
    {"3.1.90.01.00", "Aposentadorias, Reserva Remunerada e Reformas"},
    {"3.1.90.01.01", "Proventos de Aposentadoria"},
    {"3.1.90.03.00", "Pensões do RPPS e do Militar"},
    {"3.1.90.03.01", "Pensões"},
    {"3.1.90.05.00", "Outros Benefícios Previdenciários do Servidor"},
    {"3.1.90.05.22", "Salário-Família de Inativos"},
    {"3.1.90.11.00", "Vencimentos e Vantagens Fixas - Pessoal Civil"},
    {"3.1.90.11.01", "Vencimentos e Salários"},
    {"3.1.90.11.37", "Gratificação por Tempo de Serviço"},
    {"3.1.90.13.00", "Obrigações Patronais"},
    {"3.1.90.13.02", "Contribuições Previdenciárias - INSS"},
    {"3.1.90.16.00", "Outras Despesas Variáveis - Pessoal Civil"},
    {"3.1.90.16.01", "Serviços Extraordinários"},
    {"3.1.90.94.00", "Indenizações e Restituições Trabalhistas"},
    {"3.1.90.94.01", "Indenizações Trabalhistas"},
    {"3.1.90.94.13", "Férias Indenizadas"},
    {"3.1.91.00.00", "Aplicação Direta - Operações Intraorçamentárias"},
    {"3.1.91.13.00", "Obrigações Patronais - Intraorçamentárias"},
    {"3.1.91.13.03", "Contribuição Patronal para o RPPS"},
    {"3.3.00.00.00", "Outras Despesas Correntes"},
    {"3.3.71.00.00", "Transferências a Consórcios Públicos"},
    {"3.3.71.70.00", "Rateio pela Participação em Consórcio Público"},
    {"3.3.71.70.01", "Rateio - Consórcio Intermunicipal de Educação"},
    {"3.3.90.00.00", "Aplicações Diretas"},
    {"3.3.90.30.00", "Material de Consumo"},
    {"3.3.90.30.07", "Gêneros de Alimentação"},
    {"3.3.90.30.09", "Material Farmacológico"},
    {"3.3.90.30.16", "Material de Expediente"},
    {"3.3.90.30.22", "Material de Limpeza e Higienização"},
    {"3.3.90.33.00", "Passagens e Despesas com Locomoção"},
    {"3.3.90.33.08", "Transporte Escolar"},
    {"3.3.90.39.00", "Outros Serviços de Terceiros - Pessoa Jurídica"},
    {"3.3.90.39.05", "Serviços Técnicos Profissionais"},
    {"3.3.90.39.16", "Manutenção e Conservação de Bens Imóveis"},
    {"3.3.90.39.48", "Serviço de Seleção e Treinamento"},
    {"3.3.90.39.58", "Serviços de Telecomunicações"},
    {"3.3.90.39.99", "Outros Serviços de Terceiros - Pessoa Jurídica"},
    {"3.3.90.47.00", "Obrigações Tributárias e Contributivas"},
    {"3.3.90.47.10", "Taxas"},
    {"3.3.90.47.12", "Contribuição para o PIS/PASEP"},
    {"3.3.91.00.00", "Aplicação Direta - Operações Intraorçamentárias"},
    {"3.3.91.39.00", "Outros Serviços de Terceiros - Intraorçamentários"},
    {"3.3.91.39.44", "Serviços de Água e Esgoto"},
    {"3.3.91.39.99", "Outros Serviços - Intraorçamentários"},
    {"4.0.00.00.00", "Despesas de Capital"},
    {"4.4.00.00.00", "Investimentos"},
    {"4.4.90.00.00", "Aplicações Diretas"},
    {"4.4.90.51.00", "Obras e Instalações"},
    {"4.4.90.51.91", "Obras em Andamento"},
    {"4.4.90.52.00", "Equipamentos e Material Permanente"},
    {"4.4.90.52.35", "Equipamentos de Processamento de Dados"},
    {"4.4.90.52.42", "Mobiliário em Geral"},
};

// The revenue classification as the suite keeps it: formatted codes with their names.
const NamedCode kRevenueNames[] = {
    {"1000.00.00.00", "Receitas Correntes"},
    {"1100.00.00.00", "Impostos, Taxas e Contribuições de Melhoria"},
    {"1113.03.00.00", "Imposto sobre a Renda - Retido na Fonte"},
    {"1113.03.11.00", "IRRF - Trabalho - Principal"},
    {"1113.03.12.00", "IRRF - Trabalho - Multas e Juros"},
    {"1113.03.41.00", "IRRF - Outros Rendimentos - Principal"},
    {"1118.01.11.00", "IPTU - Principal"},
    {"1118.01.12.00", "IPTU - Multas e Juros"},
    {"1118.01.13.00", "IPTU - Dívida Ativa"},
    {"1118.01.14.00", "IPTU - Multas e Juros da Dívida Ativa"},
    {"1118.01.41.00", "ITBI - Principal"},
    {"1118.01.42.00", "ITBI - Multas e Juros"},
    {"1118.01.43.00", "ITBI - Dívida Ativa"},
    {"1118.02.31.00", "ISSQN - Principal"},
    {"1118.02.32.00", "ISSQN - Multas e Juros"},
    {"1118.02.33.00", "ISSQN - Dívida Ativa"},
    {"1118.02.34.00", "ISSQN - Multas e Juros da Dívida Ativa"},
    {"1121.01.11.00", "Taxa de Fiscalização de Funcionamento"},
    {"1240.00.11.00", "Contribuição para o Custeio da Iluminação Pública"},
    {"1321.00.00.00", "Remuneração de Depósitos Bancários"},
    {"1321.00.11.00", "Remuneração de Depósitos Bancários - Principal"},
    {"1321.00.21.00", "Remuneração de Depósitos - Salário-Educação"},
    {"1633.01.11.00", "Serviços de Água e Esgoto"},
    {"1718.01.21.00", "Cota-Parte do FPM - Cota Mensal"},
    {"1718.01.31.00", "Cota-Parte do FPM - 1% Dezembro"},
    {"1718.01.41.00", "Cota-Parte do FPM - 1% Julho"},
    {"1718.01.51.00", "Cota-Parte do ITR"},
    {"1718.05.11.00", "Transferência do Salário-Educação"},
    {"1718.05.31.00", "Transferências do PNATE"},
    {"1718.05.41.00", "Transferências do PNAE"},
    {"1718.06.00.00", "Transferência LC 87/1996 - Desoneração do ICMS"},
    {"1718.09.11.00", "Complementação da União ao FUNDEB"},
    {"1728.01.11.00", "Cota-Parte do ICMS"},
    {"1728.01.11.01", "Cota-Parte do ICMS - Diferenças de Repasse"},
    {"1728.01.21.00", "Cota-Parte do IPVA"},
    {"1728.01.31.00", "Cota-Parte do IPI - Exportação"},
    {"1728.10.21.00", "Transferência do Estado - Transporte de Alunos"},
    {"1758.01.11.00", "Transferências do FUNDEB"},
    {"2418.05.00.00", "Transferências do FNDE - Capital"},
};

// Entities keyed by the leading number 1 to 5, which the bank-account, revenue, allocation and
// carried rows use to name their owner. Each row then holds the entity name, a one-letter code
// ("D" or "I"), a twelve-digit text, an "N"/"S" flag, a small number and five person records of
// name, title and nine-digit text. Entity 1's name and twelve-digit text match the client's. In
// rows 2 to 5 the fourth and fifth records reuse the people of the first and third, sometimes
// under another title, so one person can fill two roles.
const EntityDef kEntities[] = {
    {1,
     "PREFEITURA MUNICIPAL DE SÃO JOSÉ DA SERRA",
     "D",
     "465230150001",
     "N",
     11,
     {"ANTÔNIO CARLOS DE ARAÚJO", "PREFEITO MUNICIPAL", "218437650"},
     {"MARIA APARECIDA GONÇALVES", "CONTADORA - CRC 1SP234567/O-8", "307219845"},
     {"JOSÉ ROBERTO FALCÃO", "TESOUREIRO", "112987346"},
     {"LUÍS FERNANDO SIMÕES", "SECRETÁRIO MUNICIPAL DE EDUCAÇÃO", "254631098"},
     {"CLÁUDIA REGINA MONTEIRO", "SECRETÁRIA MUNICIPAL DE FINANÇAS", "389012457"}},
    {2,
     "CÂMARA MUNICIPAL DE SÃO JOSÉ DA SERRA",
     "D",
     "014562870001",
     "N",
     12,
     {"SEBASTIÃO PEREIRA LIMA", "PRESIDENTE DA CÂMARA", "401298736"},
     {"RENATA CONCEIÇÃO ALVES", "CONTADORA - CRC 1SP198765/O-2", "275310984"},
     {"PAULO HENRIQUE BRANDÃO", "DIRETOR FINANCEIRO", "198234507"},
     {"SEBASTIÃO PEREIRA LIMA", "PRESIDENTE DA CÂMARA", "401298736"},
     {"PAULO HENRIQUE BRANDÃO", "DIRETOR FINANCEIRO", "198234507"}},
    {3,
     "FUNDAÇÃO MUNICIPAL DE EDUCAÇÃO E CULTURA",
     "I",
     "087451230001",
     "N",
     0,
     {"HELENA MARIA DE SOUZA", "PRESIDENTE DA FUNDAÇÃO", "332109876"},
     {"MARIA APARECIDA GONÇALVES", "CONTADORA - CRC 1SP234567/O-8", "307219845"},
     {"FÁBIO AUGUSTO NOGUEIRA", "TESOUREIRO", "145672309"},
     {"HELENA MARIA DE SOUZA", "PRESIDENTE DA FUNDAÇÃO", "332109876"},
     {"FÁBIO AUGUSTO NOGUEIRA", "DIRETOR ADMINISTRATIVO", "145672309"}},
    {4,
     "INSTITUTO DE PREVIDÊNCIA DOS SERVIDORES MUNICIPAIS",
     "I",
     "103984560001",
     "N",
     10,
     {"JOÃO BATISTA CORRÊA", "SUPERINTENDENTE", "287650193"},
     {"ANDRÉIA CRISTINA LOPES", "CONTADORA - CRC 1SP301122/O-5", "366201548"},
     {"MÁRCIO TADEU RIBEIRO", "TESOUREIRO", "209837461"},
     {"JOÃO BATISTA CORRÊA", "SUPERINTENDENTE", "287650193"},
     {"MÁRCIO TADEU RIBEIRO", "DIRETOR FINANCEIRO", "209837461"}},
    {5,
     "SERVIÇO AUTÔNOMO DE ÁGUA E ESGOTO - SAAE",
     "I",
     "509871230001",
     "S",
     3,
     {"OSVALDO DE ASSIS PRADO", "DIRETOR-PRESIDENTE", "176543028"},
     {"MARIA APARECIDA GONÇALVES", "CONTADORA - CRC 1SP234567/O-8", "307219845"},
     {"TÂNIA MÁRCIA FERREIRA", "TESOUREIRA", "298760154"},
     {"OSVALDO DE ASSIS PRADO", "DIRETOR-PRESIDENTE", "176543028"},
     {"TÂNIA MÁRCIA FERREIRA", "DIRETORA FINANCEIRA", "298760154"}},
};

// Bank accounts, one row per account text (the first value), with no text repeated. Each row then
// holds a bank code, another code text, a long and a short name, a nine-digit code, the owning
// entity number, the source, application and sub-application codes, two optional texts, an amount
// and a flag. Only the four rows with bank code "104" set the optional pair: the account digits
// zero-padded ("8.120-7" gives "00008120" and "7"; "7.001-1" gives "0000007001" and "1"). Every
// other row has nullptr in both, so a reader must check before using them.
const BankAccountDef kBankAccounts[] = {
    {"45012-3", "001", "0123-4", "PREFEITURA - MOVIMENTO GERAL", "GERAL", "111110200", 1, "01", "110", "000",
     nullptr, nullptr, 3215400.00, false},
    {"45013-1", "001", "0123-4", "EDUCAÇÃO - RECURSOS PRÓPRIOS", "ENSINO 25%", "111110200", 1, "01", "220",
     "000", nullptr, nullptr, 846250.37, false},
    {"45014-X", "001", "0123-4", "EDUCAÇÃO - CONTA TRANSITÓRIA", "TRANSITÓRIA", "111110200", 1, "01", "200",
     "003", nullptr, nullptr, 118400.00, false},
    {"8.120-7", "104", "0354", "FUNDEB - 60% MAGISTÉRIO", "FUNDEB 60%", "111110602", 1, "02", "261", "000",
     "00008120", "7", 1142380.55, false},
    {"8.121-5", "104", "0354", "FUNDEB - 40% OUTRAS DESPESAS", "FUNDEB 40%", "111110602", 1, "02", "262",
     "000", "00008121", "5", 402117.80, false},
    {"20.451-9", "001", "0123-4", "SALÁRIO-EDUCAÇÃO - QESE", "QESE", "111110200", 1, "05", "220", "001",
     nullptr, nullptr, 212640.10, false},
    {"204527", "001", "0123-4", "PNAE - ALIMENTAÇÃO ESCOLAR", "PNAE", "111110200", 1, "05", "200", "002",
     nullptr, nullptr, 44870.25, false},
    {"20.453-5", "001", "0123-4", "PNATE - TRANSPORTE ESCOLAR", "PNATE", "111111900", 1, "05", "200", "004",
     nullptr, nullptr, 18990.00, false},
    {"31.007-2", "033", "2210", "TRANSPORTE ESCOLAR - CONVÊNIO ESTADUAL", "TRANSP. ESTADUAL", "111113000", 1,
     "02", "200", "005", nullptr, nullptr, 26500.00, false},
    {"20.454-3", "001", "0123-4", "PROINFÂNCIA - OBRAS", "PROINFÂNCIA", "111110200", 1, "05", "212", "001",
     nullptr, nullptr, 0.0, false},
    {"45015-8", "001", "0123-4", "FUNDEF - SALDO DE EXERCÍCIOS ANTERIORES", "FUNDEF", "111110200", 1, "02",
     "253", "000", nullptr, nullptr, 31250.00, false},
    {"45016-6", "001", "0123-4", "FUNDEF - POUPANÇA", "FUNDEF POUP.", "111115002", 1, "02", "253", "000",
     nullptr, nullptr, 312780.44, false},
    {"8.130-4", "104", "0354", "FUNDEB - FUNDO DE APLICAÇÃO", "FUNDEB APLIC.", "111115001", 1, "02", "261",
     "000", "00008130", "4", 2318900.00, false},
    {"45017-4", "001", "0123-4", "ENSINO FUNDAMENTAL - APLICAÇÃO", "ENSINO APLIC.", "111115003", 1, "01",
     "221", "000", nullptr, nullptr, 598400.00, false},
    {"45018-2", "001", "0123-4", "EDUCAÇÃO INFANTIL - APLICAÇÃO", "INFANTIL APLIC.", "111115004", 1, "01",
     "241", "000", nullptr, nullptr, 176300.00, false},
    {"20.455-1", "001", "0123-4", "SALÁRIO-EDUCAÇÃO - APLICAÇÃO", "QESE APLIC.", "111115099", 1, "05", "220",
     "001", nullptr, nullptr, 88760.00, false},
    {"45019-0", "001", "0123-4", "CÂMARA MUNICIPAL - MOVIMENTO", "CÂMARA", "111110200", 2, "01", "110", "000",
     nullptr, nullptr, 412000.00, false},
    {"6.210-3", "237", "1547-2", "FUNDAÇÃO MUNICIPAL DE EDUCAÇÃO", "FUNDAÇÃO", "111110200", 3, "04", "210",
     "000", nullptr, nullptr, 151200.00, true},
    {"7.001-1", "104", "0354", "SAAE - ARRECADAÇÃO", "SAAE", "111110200", 5, "04", "110", "000", "0000007001",
     "1", 96400.00, true},
    {"4.455-0", "001", "0123-4", "IPREV - PREVIDÊNCIA", "IPREV", "111110200", 4, "04", "110", "000", nullptr,
     nullptr, 5230000.00, false},
};

// Revenue rows hold an undotted revenue code, source, application pair, entity number, integer
// amount, kind, a further number (0 on every tax row), account text, two flags, two month numbers
// and a description. The month numbers read as a range, as the December and July FPM rows (12 to
// 12, 7 to 7) show. Code 17580111 appears on six rows that differ by application and account, so
// the code alone is no key. The FUNDEB 60% and 40% rows split 23,850,000 exactly: 14,310,000 is
// 60% of it and 9,540,000 is 40%.
const RevenueDef kRevenues[] = {
    // Own taxes, collected every working day into the general account.
    {"11180111", "01", "110", "000", 1, 9450000, Tax, 0, "45012-3", false, true, 1, 12,
     "Arrecadação de IPTU"},
    {"11180112", "01", "110", "000", 1, 185000, Tax, 0, "45012-3", false, true, 1, 12,
     "Multas e juros de IPTU"},
    {"11180113", "01", "110", "000", 1, 1640000, Tax, 0, "45012-3", false, true, 1, 12,
     "Dívida ativa de IPTU"},
    {"11180114", "01", "110", "000", 1, 312000, Tax, 0, "45012-3", false, true, 1, 12,
     "Multas e juros da dívida ativa de IPTU"},
    {"11180231", "01", "110", "000", 1, 11870000, Tax, 0, "45012-3", false, true, 1, 12,
     "Arrecadação de ISSQN"},
    {"11180232", "01", "110", "000", 1, 96000, Tax, 0, "45012-3", false, true, 1, 12,
     "Multas e juros de ISSQN"},
    {"11180233", "01", "110", "000", 1, 585000, Tax, 0, "45012-3", false, true, 1, 12,
     "Dívida ativa de ISSQN"},
    {"11180234", "01", "110", "000", 1, 71000, Tax, 0, "45012-3", false, true, 1, 12,
     "Multas e juros da dívida ativa de ISSQN"},
    {"11180141", "01", "110", "000", 1, 2390000, Tax, 0, "45012-3", false, true, 1, 12,
     "Arrecadação de ITBI"},
    {"11180142", "01", "110", "000", 1, 18000, Tax, 0, "45012-3", false, true, 1, 12,
     "Multas e juros de ITBI"},
    {"11180143", "01", "110", "000", 1, 42000, Tax, 0, "45012-3", false, true, 1, 12, "Dívida ativa de ITBI"},
    {"11130311", "01", "110", "000", 1, 3960000, Tax, 0, "45012-3", false, true, 1, 12,
     "IRRF sobre rendimentos do trabalho"},
    {"11130341", "01", "110", "000", 1, 870000, Tax, 0, "45012-3", false, true, 1, 12,
     "IRRF sobre outros rendimentos"},
    {"11130312", "01", "110", "000", 1, 8500, Tax, 0, "45012-3", false, true, 1, 12,
     "Multas e juros de IRRF"},
    {"11210111", "01", "110", "000", 1, 640000, Tax, 0, "45012-3", false, true, 1, 12,
     "Taxa de fiscalização de funcionamento"},
    {"12400011", "01", "110", "000", 1, 1250000, Tax, 0, "45012-3", false, true, 1, 12,
     "Contribuição de iluminação pública"},
    {"16330111", "04", "110", "000", 5, 1400000, Tax, 0, "7.001-1", false, true, 1, 3,
     "Tarifas de água e esgoto"},

    // Constitutional transfers: FUNDEB keeps a fifth of most of them.
    {"17180121", "01", "110", "000", 1, 38200000, Transfer, 36, "45012-3", true, true, 1, 12,
     "Cota-parte do FPM"},
    {"17180131", "01", "110", "000", 1, 1210000, Transfer, 1, "45012-3", true, true, 12, 12,
     "Cota-parte do FPM - 1% de dezembro"},
    {"17180141", "01", "110", "000", 1, 1130000, Transfer, 1, "45012-3", true, true, 7, 7,
     "Cota-parte do FPM - 1% de julho"},
    {"17180151", "01", "110", "000", 1, 148000, Transfer, 12, "45012-3", true, true, 1, 12,
     "Cota-parte do ITR"},
    {"171806", "01", "110", "000", 1, 96000, Transfer, 12, "45012-3", true, true, 1, 12,
     "Transferência LC 87/1996 - desoneração do ICMS"},
    {"17280111", "01", "110", "000", 1, 42300000, Transfer, 52, "45012-3", true, true, 1, 12,
     "Cota-parte do ICMS"},
    {"1728011101", "01", "110", "000", 1, 240000, Transfer, 4, "45012-3", false, true, 1, 12,
     "Cota-parte do ICMS - diferenças de repasse"},
    {"17280121", "01", "110", "000", 1, 7480000, Transfer, 24, "45012-3", true, true, 1, 12,
     "Cota-parte do IPVA"},
    {"17280131", "01", "110", "000", 1, 612000, Transfer, 12, "45012-3", true, true, 1, 12,
     "Cota-parte do IPI-exportação"},

    // FUNDEB: the fund's weekly credits, split between the two application groups.
    {"17580111", "02", "261", "000", 1, 14310000, Transfer, 52, "8.120-7", false, true, 1, 12,
     "Transferência do FUNDEB - 60%"},
    {"17580111", "02", "262", "000", 1, 9540000, Transfer, 52, "8.121-5", false, true, 1, 12,
     "Transferência do FUNDEB - 40%"},
    {"17580111", "02", "271", "000", 1, 190000, Transfer, 12, "8.120-7", false, true, 1, 12,
     "Transferência do FUNDEB - profissionais da educação"},
    {"17580111", "02", "277", "000", 1, 430000, Transfer, 12, "8.120-7", false, true, 1, 12,
     "Transferência do FUNDEB - inativos"},
    {"17580111", "02", "273", "000", 1, 150000, Transfer, 4, "8.121-5", false, true, 1, 12,
     "Transferência do FUNDEB - despesas de capital"},
    {"17580111", "02", "263", "000", 1, 70000, Transfer, 2, "8.121-5", false, false, 1, 12,
     "Ajuste de transferência do FUNDEB"},
    {"17180911", "05", "261", "000", 1, 320000, Transfer, 12, "8.120-7", false, true, 1, 12,
     "Complementação da União ao FUNDEB"},
    {"13210011", "02", "261", "000", 1, 362000, Yield, 12, "8.130-4", false, true, 1, 12,
     "Rendimento de aplicação - FUNDEB"},

    // Other earmarked education revenue.
    {"17180511", "05", "220", "001", 1, 1640000, Transfer, 12, "20.451-9", false, true, 1, 12,
     "Salário-educação - QESE"},
    {"17180541", "05", "200", "002", 1, 912000, Transfer, 10, "204527", false, true, 2, 11,
     "PNAE - alimentação escolar"},
    {"17180531", "05", "200", "004", 1, 248000, Transfer, 9, "20.453-5", false, true, 3, 11,
     "PNATE - transporte escolar"},
    {"17281021", "02", "200", "005", 1, 596000, Transfer, 10, "31.007-2", false, true, 2, 11,
     "Convênio estadual - transporte de alunos"},
    {"241805", "05", "212", "001", 1, 1180000, Transfer, 3, "20.454-3", false, true, 4, 11,
     "PROINFÂNCIA - construção de creche"},

    // Income of the education investment accounts.
    {"13210011", "01", "221", "000", 1, 41000, Yield, 12, "45017-4", false, true, 1, 12,
     "Rendimento de aplicação - ensino fundamental"},
    {"132100", "01", "241", "000", 1, 16500, Yield, 12, "45018-2", false, true, 1, 12,
     "Rendimento de aplicação - pré-escola"},
    {"13210011", "01", "211", "000", 1, 8300, Yield, 12, "45018-2", false, true, 1, 12,
     "Rendimento de aplicação - creche"},
    {"13210011", "02", "253", "000", 1, 13200, Yield, 12, "45016-6", false, true, 1, 12,
     "Rendimento da poupança - saldo do FUNDEF"},
    {"13210021", "05", "220", "001", 1, 9400, Yield, 12, "20.455-1", false, true, 1, 12,
     "Rendimento de aplicação - salário-educação"},
};

// Allocation rows keyed by the leading id. The ids are unique and grouped by hundreds per section,
// although 301 and 302, the only rows of entity 3, sit in the first section. After the entity
// number come four code fields, which the carried rows join with dots (12, 361, 0005, 2010 becomes
// 12.361.0005.2010). Then follow the element, source, application pair, description, amount, kind,
// the space-separated subelements, the account text and a flag that is set only on row 109. Each
// subelement shares the element's first four groups. Every row before the last section has "12" as
// its first code field; the last four do not.
const AllocationDef kAllocations[] = {
    // Education from own resources.
    {101, 1, "12", "361", "0005", "2010", "3.1.90.11.00", "01", "220", "000",
     "Vencimentos - ensino fundamental", 6850000, Payroll, "3.1.90.11.01 3.1.90.11.37", "45013-1", false},
    {102, 1, "12", "361", "0005", "2011", "3.1.90.13.00", "01", "220", "000",
     "Obrigações patronais - ensino fundamental", 1720000, Payroll, "3.1.90.13.02", "45013-1", false},
    {103, 1, "12", "361", "0005", "2012", "3.3.90.30.00", "01", "220", "000",
     "Material de consumo - ensino fundamental", 820000, Purchase, "3.3.90.30.07 3.3.90.30.16 3.3.90.30.22",
     "45013-1", false},
    {104, 1, "12", "361", "0005", "2013", "3.3.90.39.00", "01", "200", "000",
     "Serviços de terceiros - ensino fundamental", 1130000, Purchase,
     "3.3.90.39.05 3.3.90.39.16 3.3.90.39.58", "45013-1", false},
    {105, 1, "12", "365", "0006", "2020", "3.1.90.11.00", "01", "210", "000", "Vencimentos - creches",
     2140000, Payroll, "3.1.90.11.01", "45013-1", false},
    {106, 1, "12", "365", "0006", "2021", "3.3.90.39.00", "01", "240", "000",
     "Serviços de terceiros - pré-escola", 386000, Purchase, "3.3.90.39.05 3.3.90.39.16", "45013-1", false},
    {107, 1, "12", "122", "0004", "2001", "3.1.90.11.00", "01", "200", "000",
     "Vencimentos - administração da educação", 948000, Payroll, "3.1.90.11.01", "45013-1", false},
    {108, 1, "12", "367", "0005", "2014", "3.3.90.30.00", "01", "220", "000", "Material - educação especial",
     96000, Purchase, "3.3.90.30.16 3.3.90.30.22", "45013-1", false},
    {109, 1, "12", "366", "0005", "2015", "3.3.90.39.00", "01", "220", "000",
     "Serviços - educação de jovens e adultos", 74000, Purchase, "3.3.90.39.05", "45013-1", true},
    {110, 1, "12", "306", "0007", "2030", "3.3.90.30.00", "01", "200", "000",
     "Alimentação escolar - complemento municipal", 412000, Purchase, "3.3.90.30.07", "45013-1", false},
    {111, 1, "12", "361", "0005", "2016", "3.1.90.01.00", "01", "220", "000", "Aposentadorias do magistério",
     1260000, Payroll, "3.1.90.01.01", "45013-1", false},
    {112, 1, "12", "361", "0005", "2016", "3.1.90.03.00", "01", "220", "000", "Pensões do magistério", 318000,
     Payroll, "3.1.90.03.01", "45013-1", false},
    {113, 1, "12", "361", "0005", "2017", "3.3.71.70.00", "01", "220", "000",
     "Rateio do consórcio intermunicipal de educação", 144000, Purchase, "3.3.71.70.01", "45013-1", false},
    {114, 1, "12", "361", "0005", "1010", "4.4.90.52.00", "01", "220", "000",
     "Equipamentos e material permanente - escolas", 265000, Purchase, "4.4.90.52.42 4.4.90.52.35", "45013-1",
     false},
    {115, 1, "12", "361", "0005", "2018", "3.3.90.47.00", "01", "220", "000",
     "Obrigações tributárias e contributivas", 58000, Purchase, "3.3.90.47.12 3.3.90.47.10", "45013-1",
     false},
    {116, 1, "12", "361", "0005", "2019", "3.3.91.39.00", "01", "220", "000",
     "Serviços - operações intraorçamentárias", 36000, Purchase, "3.3.91.39.44 3.3.91.39.99", "45013-1",
     false},
    {117, 1, "12", "128", "0004", "2002", "3.3.90.39.00", "01", "200", "000",
     "Formação continuada de professores", 52000, Purchase, "3.3.90.39.48", "45013-1", false},
    {118, 1, "12", "361", "0005", "2011", "3.1.91.13.00", "01", "220", "000",
     "Obrigações patronais intraorçamentárias - RPPS", 690000, Payroll, "3.1.91.13.03", "45013-1", false},
    {119, 1, "12", "365", "0006", "2022", "3.1.90.94.00", "01", "240", "000",
     "Indenizações e restituições trabalhistas", 28000, Purchase, "3.1.90.94.13 3.1.90.94.01", "45013-1",
     false},
    {301, 3, "12", "365", "0006", "2040", "3.1.90.11.00", "04", "210", "000",
     "Fundação - vencimentos das creches", 1480000, Payroll, "3.1.90.11.01", "6.210-3", false},
    {302, 3, "12", "361", "0005", "2041", "3.3.90.39.00", "03", "220", "000",
     "Fundo municipal de educação - serviços", 210000, Purchase, "3.3.90.39.05", "6.210-3", false},

    // FUNDEB.
    {201, 1, "12", "361", "0008", "2050", "3.1.90.11.00", "02", "261", "000",
     "FUNDEB 60% - vencimentos do magistério (fundamental)", 10400000, Payroll, "3.1.90.11.01 3.1.90.11.37",
     "8.120-7", false},
    {202, 1, "12", "361", "0008", "2051", "3.1.90.13.00", "02", "261", "000",
     "FUNDEB 60% - obrigações patronais", 2380000, Payroll, "3.1.90.13.02", "8.120-7", false},
    {203, 1, "12", "365", "0008", "2052", "3.1.90.11.00", "02", "261", "000",
     "FUNDEB 60% - vencimentos do magistério (infantil)", 2050000, Payroll, "3.1.90.11.01", "8.120-7", false},
    {204, 1, "12", "361", "0008", "2053", "3.3.90.30.00", "02", "262", "000",
     "FUNDEB 40% - material de consumo", 1240000, Purchase, "3.3.90.30.16 3.3.90.30.22 3.3.90.30.07",
     "8.121-5", false},
    {205, 1, "12", "361", "0008", "2054", "3.3.90.39.00", "02", "262", "000",
     "FUNDEB 40% - serviços de terceiros", 2160000, Purchase, "3.3.90.39.05 3.3.90.39.16", "8.121-5", false},
    {206, 1, "12", "361", "0008", "2055", "3.1.90.11.00", "02", "262", "000",
     "FUNDEB 40% - vencimentos do pessoal de apoio", 2630000, Payroll, "3.1.90.11.01", "8.121-5", false},
    {207, 1, "12", "361", "0008", "2056", "3.1.90.01.00", "02", "277", "000",
     "FUNDEB - aposentadorias do magistério", 420000, Payroll, "3.1.90.01.01", "8.120-7", false},
    {208, 1, "12", "361", "0008", "2056", "3.1.90.03.00", "02", "261", "000", "FUNDEB 60% - pensões", 96000,
     Payroll, "3.1.90.03.01", "8.120-7", false},
    {209, 1, "12", "365", "0008", "2057", "3.3.90.39.00", "02", "263", "000",
     "FUNDEB - ajustes de exercícios anteriores", 64000, Purchase, "3.3.90.39.05", "8.121-5", false},
    {210, 1, "12", "361", "0008", "2058", "3.1.90.16.00", "02", "271", "000",
     "FUNDEB - outras despesas variáveis do magistério", 180000, Payroll, "3.1.90.16.01", "8.120-7", false},
    {211, 1, "12", "361", "0008", "2059", "3.1.90.01.00", "02", "262", "000", "FUNDEB 40% - aposentadorias",
     112000, Payroll, "3.1.90.01.01", "8.121-5", false},
    {212, 1, "12", "361", "0008", "2059", "3.1.90.05.00", "02", "262", "000",
     "FUNDEB 40% - outros benefícios previdenciários", 38000, Payroll, "3.1.90.05.22", "8.121-5", false},
    {213, 1, "12", "361", "0008", "2060", "3.1.90.94.00", "02", "261", "000",
     "FUNDEB 60% - indenizações trabalhistas", 46000, Purchase, "3.1.90.94.13", "8.120-7", false},
    {214, 1, "12", "122", "0008", "2061", "3.1.90.03.00", "02", "262", "000",
     "FUNDEB 40% - pensões (administração)", 52000, Payroll, "3.1.90.03.01", "8.121-5", false},
    {215, 1, "12", "361", "0008", "1050", "4.4.90.52.00", "02", "273", "000", "FUNDEB - equipamentos", 140000,
     Purchase, "4.4.90.52.42", "8.121-5", false},

    // What remains of FUNDEF.
    {251, 1, "12", "361", "0009", "2070", "3.1.90.11.00", "02", "251", "000",
     "FUNDEF - magistério (saldo anterior)", 96000, Purchase, "3.1.90.11.01", "45015-8", false},
    {252, 1, "12", "361", "0009", "2071", "3.3.90.39.00", "02", "252", "000",
     "FUNDEF - outras despesas (saldo anterior)", 58000, Purchase, "3.3.90.39.16", "45015-8", false},
    {253, 1, "12", "361", "0009", "1070", "4.4.90.51.00", "02", "253", "000",
     "FUNDEF - obras com rendimentos", 124000, Purchase, "4.4.90.51.91", "45015-8", false},
    {254, 1, "12", "361", "0009", "2072", "3.1.90.01.00", "02", "251", "000", "FUNDEF - aposentadorias",
     24000, Purchase, "3.1.90.01.01", "45015-8", false},
    {255, 1, "12", "361", "0009", "2072", "3.1.90.03.00", "01", "252", "000", "FUNDEF - pensões (tesouro)",
     18000, Purchase, "3.1.90.03.01", "45015-8", false},

    // Other earmarked education money.
    {401, 1, "12", "306", "0007", "2031", "3.3.90.30.00", "05", "200", "002", "PNAE - gêneros alimentícios",
     880000, Purchase, "3.3.90.30.07", "204527", false},
    {402, 1, "12", "361", "0005", "2080", "3.3.90.39.00", "05", "220", "001", "Salário-educação - serviços",
     1420000, Purchase, "3.3.90.39.05 3.3.90.39.16", "20.451-9", false},
    {403, 1, "12", "361", "0010", "2081", "3.3.90.33.00", "05", "200", "004", "PNATE - transporte escolar",
     236000, Purchase, "3.3.90.33.08", "20.453-5", false},
    {404, 1, "12", "365", "0006", "1080", "4.4.90.51.00", "05", "212", "001",
     "PROINFÂNCIA - construção de creche", 1050000, Purchase, "4.4.90.51.91", "20.454-3", false},
    {405, 1, "12", "361", "0010", "2082", "3.3.90.39.00", "02", "200", "005",
     "Transporte de alunos - convênio estadual", 570000, Purchase, "3.3.90.39.99", "31.007-2", false},

    // The rest of the municipality, which the education tables leave out.
    {501, 1, "10", "301", "0020", "2100", "3.1.90.11.00", "01", "310", "000", "Vencimentos - atenção básica",
     7800000, Payroll, "3.1.90.11.01", "45012-3", false},
    {502, 1, "04", "122", "0001", "2200", "3.3.90.39.00", "01", "110", "000",
     "Serviços - administração geral", 3400000, Purchase, "3.3.90.39.05 3.3.90.39.58", "45012-3", false},
    {503, 2, "01", "031", "0030", "2300", "3.1.90.11.00", "01", "110", "000",
     "Vencimentos - câmara municipal", 2900000, Payroll, "3.1.90.11.01", "45019-0", false},
    {504, 4, "09", "272", "0040", "2400", "3.1.90.01.00", "04", "110", "000",
     "Aposentadorias - regime próprio", 4100000, Payroll, "3.1.90.01.01", "4.455-0", false},
};

// Commitments carried over, keyed by the leading number, all of them for entity 1. The dotted text
// is an allocation row's four code fields: 12.361.0005.2010 belongs to row 101, and
// 12.365.0006.2021 to row 106. After it come a subelement, source, application pair, a party text,
// an amount, a small number, the stage reached (Committed, Liquidated or Paid) and the account
// text.
const CarriedCommitmentDef kCarried[] = {
    {1843, 1, "12.361.0005.2010", "3.3.90.30.07", "02", "262", "000",
     "Distribuidora de Alimentos Serra Azul Ltda", 84300.00, 2, Paid, "8.121-5"},
    {1907, 1, "12.365.0006.2021", "3.3.90.39.16", "01", "210", "000", "Construtora Vale do Paraíba Ltda",
     39800.00, 3, Paid, "45013-1"},
    {1951, 1, "12.361.0008.2050", "3.1.90.11.01", "02", "261", "000", "Folha de pagamento do magistério",
     412000.00, 1, Paid, "8.120-7"},
    {1962, 1, "12.122.0004.2001", "3.3.90.39.05", "01", "200", "000", "Papelaria e Livraria São Bento Ltda",
     17600.00, 4, Committed, "45013-1"},
    {1970, 1, "12.361.0005.2013", "3.3.90.39.16", "01", "220", "000", "Elétrica e Hidráulica Conceição Ltda",
     26450.00, 3, Liquidated, "45013-1"},
    {1988, 1, "10.301.0020.2100", "3.3.90.30.09", "01", "310", "000", "Drogaria Popular São José Ltda",
     12900.00, 2, Paid, "45012-3"},
};

// Amounts per FUNDEF application code, the same three applications that the FUNDEF allocation
// section uses. The allocations on 251 (rows 251 and 254: 96,000 + 24,000) add up to its 120,000,
// and those on 252 (rows 252 and 255: 58,000 + 18,000) add up to its 76,000. Application 253 has
// 124,000 allocated against 148,000.
const FundefBalanceDef kFundef[] = {{"251", 120000.00}, {"252", 76000.00}, {"253", 148000.00}};

// Creditor names as C string literals in a fixed order. Nothing in this file indexes into them,
// and the carried rows keep their own party text instead of an index.
const char* const kCreditors[] = {
    "Distribuidora de Alimentos Serra Azul Ltda",
    "Papelaria e Livraria São Bento Ltda",
    "Transportes Irmãos Conceição Ltda",
    "Construtora Vale do Paraíba Ltda",
    "Elétrica e Hidráulica Conceição Ltda",
    "Comercial de Limpeza Três Corações Ltda",
    "Informática Paulista Soluções Ltda",
    "Móveis Escolares Guarani Ltda",
    "Auto Posto Estrela d'Alva Ltda",
    "Telefônica Regional de São José S.A.",
    "Gráfica e Editora Pão de Açúcar Ltda",
    "Cooperativa de Agricultores Familiares de São José",
};

// The client record: name, twelve-digit text, address line, city, state and postal code. Its name
// and twelve-digit text repeat entity 1's, so changing one without the other makes them disagree.
const ClientDef kClient = {"PREFEITURA MUNICIPAL DE SÃO JOSÉ DA SERRA",
                           "465230150001",
                           "PRAÇA DA MATRIZ, 100 - CENTRO - SÃO JOSÉ DA SERRA - SP",
                           "SÃO JOSÉ DA SERRA",
                           "SP",
                           "13990-000"};

} // namespace

// Each accessor returns a span over its array. The array has static storage, so the span never
// dangles, and the span's size comes from the array's own extent, so adding a row needs no other
// change.
std::span<const SourceDef> sources() {
    return kSources;
}
// The span is sorted by pair, so a binary search has to compare both values, because first codes
// repeat.
std::span<const ApplicationDef> applications() {
    return kApplications;
}
// Subfunction codes keep their leading zeros, so they compare as text, not as numbers.
std::span<const NamedCode> subfunctions() {
    return kSubfunctions;
}
std::span<const NamedCode> categories() {
    return kCategories;
}
// Revenue names use the dotted form while revenue rows hold undotted codes, so a lookup must
// translate between the two, e.g. 11180111 against 1118.01.11.00 and 1728011101 against
// 1728.01.11.01.
std::span<const NamedCode> revenueNames() {
    return kRevenueNames;
}
// Entities come in number order 1 to 5, so entity n sits at index n − 1, but rows carry the
// number, not an index.
std::span<const EntityDef> entities() {
    return kEntities;
}
// Accounts come in declaration order, not sorted by account text; bankAccount finds one by its
// text.
std::span<const BankAccountDef> bankAccounts() {
    return kBankAccounts;
}
// The first revenue flag is true on each transfer row of the constitutional-transfer section
// except the ICMS repayment-differences row (1728011101), and false everywhere else. The second
// flag is false only on the FUNDEB adjustment row (application 263).
std::span<const RevenueDef> revenues() {
    return kRevenues;
}
// Allocations come grouped by section, not sorted by id: 301 and 302 come before 201.
std::span<const AllocationDef> allocations() {
    return kAllocations;
}
// Carried commitments come sorted by their leading number, 1843 to 1988.
std::span<const CarriedCommitmentDef> carriedCommitments() {
    return kCarried;
}
// Three rows, one each for applications 251, 252 and 253.
std::span<const FundefBalanceDef> fundefBalances() {
    return kFundef;
}
// The elements are const pointers to string literals, so callers must not free them or write
// through them.
std::span<const char* const> creditors() {
    return kCreditors;
}
// Returns a reference to the single client record, which stays valid for the whole program.
const ClientDef& client() {
    return kClient;
}

// Finds the bank account whose conta text equals the given one by scanning kBankAccounts in order,
// and returns a reference to static storage that stays valid. conta must be a non-null,
// null-terminated string, because it goes to strcmp and into the error text.
const BankAccountDef& bankAccount(const char* conta) {
    // The comparison is exact and case-sensitive, so punctuation and spacing must match the stored
    // text, and the first matching row wins.
    for (const BankAccountDef& a : kBankAccounts)
        if (std::strcmp(a.conta, conta) == 0) return a;
    // A missing account throws std::logic_error with the text appended rather than returning a
    // sentinel: "99-9" gives "demo catalog: no bank account 99-9".
    throw std::logic_error(std::string("demo catalog: no bank account ") + conta);
}

} // namespace tesmira::demo

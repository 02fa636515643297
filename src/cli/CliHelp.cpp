// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliHelp.h"

#include <ostream>
#include <sstream>

#include "core/TNVersion.h"

namespace kurk3cli {

namespace {

// Texts shared by the command tables, the overview and the man page, so the wording stays the same
// everywhere it appears.
const char* const kJsonText = "výpis ve formátu JSON";
const char* const kRevealText = "ukáže uložená hesla služeb místo hvězdiček";
// Added as a note to each command that changes data; its mention of exit status 3 matches kLocked.
const char* const kLockedNote =
    "Dokud běží program SMS Kurýrek, příkazy, které mění data, nezmění nic a skončí s kódem 3. "
    "Mění-li data jiný příkaz kurk3-cli, změna na něj počká (--wait).";
// The forms field of the contact field options. The help appends "[add edit]" to them, and
// completion offers them only after those two subcommands.
const char* const kFieldForms = "add edit";

// Each entry gives the command word, a summary, its forms (subcommand, synopsis, text), its
// options, its notes and its examples, then its own exit codes and its tables. Empty exit codes
// fall back to kExitCodes in PrintCommand and are left out of the man page. An option has a name,
// a value placeholder (empty makes it a flag), the space-separated subcommands it belongs to
// (empty means all), its text and its completion: a word list, "@files", "@keys" or empty.
const std::vector<CommandHelp> kCommands = {
    {"settings",
     "nastavení programu (soubor setup.dat)",
     {
         {"list", "",
          "Vypíše všechny položky nastavení, jednu na řádek: kód typu, klíč a hodnotu (u seznamu "
          "počet hodnot a hodnoty), oddělené tabulátorem."},
         {"get", "KLÍČ", "Vypíše hodnotu položky KLÍČ."},
         {"set", "KLÍČ HODNOTA... [--type KÓD] | KLÍČ --stdin [--type KÓD]",
          "Nastaví položku KLÍČ. Seznam dostane všechny hodnoty v pořadí, ostatní typy právě "
          "jednu. Položka si ponechá svůj typ; nová položka bez --type je text (typ 51)."},
     },
     {
         {"--type", "KÓD", "set", "typ položky, jeden z kódů typů níže",
          "1 2 3 4 50 51 52 90 91 92 100 101 102 110 111 112"},
         {"--json", "", "list get", kJsonText, ""},
         {"--reveal", "", "list get", kRevealText, ""},
         {"--stdin", "", "set", "hodnotu přečte ze standardního vstupu (do konce prvního řádku)",
          ""},
     },
     {
         "Hesla služeb (například SMSmanagerPass) se ukládají šifrovaně a vypisují se jako "
         "hvězdičky, dokud není uvedena volba --reveal.",
         "Heslo nezadávejte na příkazový řádek, kde je vidí ostatní uživatelé a kde je uchová "
         "historie shellu: bez hodnoty si o ně settings set SMSmanagerPass řekne bez opisu na "
         "terminálu, s --stdin je přečte ze standardního vstupu. Heslo, které nelze uložit, "
         "příkaz odmítne.",
         kLockedNote,
     },
     {
         {"kurk3-cli settings list", "vypíše celé nastavení"},
         {"kurk3-cli settings get Archivovat", "vypíše 1, když se odeslané zprávy archivují"},
         {"kurk3-cli settings set Archivovat ne", "odeslané zprávy se přestanou archivovat"},
         {"kurk3-cli settings set MojeCisla 777123456 601234567 --type 112", "uloží seznam textů"},
     },
     {},
     {{"Kódy typů (první pole výpisu list, hodnota volby --type):",
       {
           {"1", "celé číslo, 1 bajt (-128 až 255)"},
           {"2", "celé číslo, 2 bajty (-32768 až 65535)"},
           {"3", "celé číslo, 4 bajty"},
           {"4", "ano/ne, 1 bajt: 1 nebo 0 (zadává se také ano/ne, true/false, yes/no)"},
           {"50", "text do 255 bajtů"},
           {"51", "text do 65 535 bajtů"},
           {"52", "text se 4bajtovou délkou"},
           {"90", "datum D.M.RRRR"},
           {"91", "čas H:MM:SS"},
           {"92", "datum a čas D.M.RRRR H:MM:SS"},
           {"100", "seznam celých čísel po 4 bajtech"},
           {"101", "seznam celých čísel po 1 bajtu"},
           {"102", "seznam celých čísel po 2 bajtech"},
           {"110", "seznam textů se 4bajtovou délkou"},
           {"111", "seznam textů do 255 bajtů"},
           {"112", "seznam textů do 65 535 bajtů"},
       }}}},
    {"contacts",
     "adresář kontaktů (soubor contacts.dat)",
     {
         {"list", "",
          "Vypíše kontakty, jeden na řádek: ID, jméno, pohlaví, datum narození, upozornění, "
          "rezerva, předvolba, číslo, brána, e-mail a poznámka, oddělené tabulátorem."},
         {"add", "--name JMÉNO [--number ČÍSLO] [--email E-MAIL] [--birthday DATUM] [POLE...]",
          "Přidá kontakt a vypíše jeho ID."},
         {"edit", "ID POLE...", "Změní uvedená pole kontaktu ID; ostatní zůstanou."},
         {"remove", "ID...", "Odstraní kontakty s uvedenými ID."},
         {"import", "SOUBOR [--format vcard|csv]",
          "Přidá kontakty ze souboru (- čte standardní vstup). Kontakt se stejným jménem i číslem, "
          "který v adresáři už je, se přeskočí. Když jediný záznam neprojde kontrolou, nezmění se "
          "nic."},
         {"export", "SOUBOR [--format vcard|csv]",
          "Zapíše všechny kontakty do souboru (- píše na standardní výstup)."},
     },
     {
         {"--name", "JMÉNO", kFieldForms, "jméno kontaktu, u add povinné", ""},
         {"--number", "ČÍSLO", kFieldForms,
          "devítimístné číslo mobilního telefonu; +420 nebo 00420 na začátku, mezery, pomlčky, "
          "závorky a lomítka se vynechají; prázdná hodnota číslo smaže",
          ""},
         {"--email", "E-MAIL", kFieldForms, "e-mailová adresa ve tvaru jmeno@domena", ""},
         {"--e-mail", "E-MAIL", kFieldForms, "totéž co --email", ""},
         {"--birthday", "DATUM", kFieldForms,
          "datum narození D.M.RRRR nebo RRRR-MM-DD; prázdná hodnota je smaže", ""},
         {"--gateway", "BRÁNA", kFieldForms,
          "brána kontaktu: 0 žádná, 1 Vodafone, 2 O2, 3 T-Mobile, 5 SMSmanager High, "
          "6 SMSmanager Lowcost, nebo slovem none, vodafone, o2, t-mobile, high, lowcost",
          "0 1 2 3 5 6 none vodafone o2 t-mobile high lowcost"},
         {"--gender", "POHLAVÍ", kFieldForms, "0 neuvedeno, 1 žena, 2 muž (také f, žena, m, muž)",
          "0 1 2"},
         {"--reminder", "ANO|NE", kFieldForms,
          "upozornit na narozeniny: ano nebo ne (také 1/0, true/false, yes/no)", "ano ne"},
         {"--note", "TEXT", kFieldForms, "poznámka", ""},
         {"--format", "vcard|csv", "import export",
          "formát souboru; bez volby jej určí přípona (viz níže)", "vcard csv"},
         {"--json", "", "list", kJsonText, ""},
     },
     {
         "Formát souboru určuje přípona: SOUBOR s příponou .csv (velikost písmen nerozhoduje) je "
         "CSV, soubor s jakoukoli jinou příponou (například .vcf) i bez ní je vCard 3.0. Volba "
         "--format má přednost; pro - bez volby platí vCard.",
         "CSV je v UTF-8 a na prvním řádku nese názvy sloupců name, number, gateway, email, "
         "gender, birthday, reminder a note v libovolném pořadí; sloupec, který chybí, zůstane "
         "prázdný.",
         "Texty se ukládají ve Windows-1250; hodnotu se znakem, který v ní není, kontrola "
         "odmítne.",
         "Export do CSV předřadí apostrof buňce, která začíná znakem =, +, - nebo @ (aby ji "
         "tabulkový procesor nebral jako vzorec); import jej opět odebere.",
         kLockedNote,
     },
     {
         {"kurk3-cli contacts add --name \"Jan Novák\" --number 777123456 --email "
          "jan@example.cz --birthday 1.4.1980",
          "přidá kontakt a vypíše jeho ID"},
         {"kurk3-cli contacts edit 12 --gateway o2 --reminder ano",
          "kontakt 12 dostane bránu O2 a upozornění na narozeniny"},
         {"kurk3-cli contacts export kontakty.csv", "zapíše adresář jako CSV (podle přípony)"},
         {"kurk3-cli contacts import adresar.vcf", "přidá kontakty ze souboru vCard"},
     },
     {},
     {}},
    {"groups",
     "skupiny kontaktů (soubor groups.xml vedle adresáře)",
     {
         {"list", "",
          "Vypíše skupiny v jejich pořadí, jednu na řádek: název, poznámka a počet členů, "
          "oddělené tabulátorem."},
         {"add", "NÁZEV [--note POZNÁMKA]", "Přidá skupinu na konec seznamu."},
         {"rename", "NÁZEV NOVÝ_NÁZEV", "Přejmenuje skupinu; členové v ní zůstanou."},
         {"remove", "NÁZEV", "Odstraní skupinu i s členstvím jejích kontaktů (kontakty zůstanou)."},
         {"members", "NÁZEV [--add ID...] [--remove ID...]",
          "Bez voleb vypíše členy skupiny, jednoho na řádek: ID, jméno a číslo, oddělené "
          "tabulátorem. S volbami přidá nebo odebere kontakty s uvedenými ID."},
     },
     {
         {"--note", "POZNÁMKA", "add", "poznámka ke skupině", ""},
         {"--add", "ID", "members",
          "přidá do skupiny kontakty s uvedenými ID (všechna slova až po další volbu)", ""},
         {"--remove", "ID", "members",
          "odebere ze skupiny kontakty s uvedenými ID (všechna slova až po další volbu)", ""},
         {"--json", "", "list members", kJsonText, ""},
     },
     {
         "ID kontaktů jsou ta, která vypíše contacts list. Kontakt může být ve více skupinách; "
         "smazaný kontakt (contacts remove) ze všech skupin zmizí.",
         "Název skupiny nesmí být prázdný a dvě skupiny se nesmějí jmenovat stejně (velikost "
         "písmen rozhoduje).",
         kLockedNote,
     },
     {
         {"kurk3-cli groups add Rodina", "přidá skupinu Rodina"},
         {"kurk3-cli groups members Rodina --add 3 7", "přidá do skupiny kontakty 3 a 7"},
         {"kurk3-cli groups members Rodina --json", "vypíše členy skupiny ve formátu JSON"},
     },
     {},
     {}},
    {"archive",
     "archiv odeslaných zpráv",
     {
         {"list", "",
          "Vypíše odeslané zprávy, jednu na řádek: číslo, čas odeslání, předvolba, číslo "
          "příjemce, brána, jméno a text, oddělené tabulátorem."},
         {"remove", "ČÍSLO...", "Odstraní zprávy s uvedenými čísly."},
         {"clear", "", "Vymaže celý archiv; nové zprávy se číslují dál."},
     },
     {
         {"--json", "", "list", kJsonText, ""},
     },
     {kLockedNote},
     {
         {"kurk3-cli archive list --json", "vypíše archiv ve formátu JSON"},
         {"kurk3-cli archive remove 3 4", "odstraní zprávy 3 a 4"},
     },
     {},
     {}},
    {"profiles",
     "lokální uživatelské účty (soubor users.dat)",
     {
         {"list", "",
          "Vypíše účty, jeden na řádek: uživatel, jméno, heslo (hvězdičky, je-li nastaveno), "
          "nápověda k heslu, pamatovat heslo (1/0) a přihlašovat automaticky (1/0). Hesla ani "
          "jejich otisky se nevypisují."},
     },
     {
         {"--json", "", "list", kJsonText, ""},
     },
     {},
     {
         {"kurk3-cli profiles list", "vypíše účty"},
     },
     {},
     {}},
    {"account",
     "účty pro placené zprávy: Uživatelský účet a účet SMSmanager (soubor setup.dat)",
     {
         {"smsmanager", "--login LOGIN [--sender ČÍSLO] [--password-stdin]",
          "Uloží účet služby SMSmanager jako stránka SMSmanager účet v okně programu: login "
          "(přihlašovací e-mail), heslo a číslo odesílatele (prázdné nebo 12 znaků)."},
         {"home", "--user JMÉNO [--vodafone-sender ČÍSLO] [--remember ano|ne] [--password-stdin]",
          "Uloží Uživatelský účet pro placené SMS jako stránka Uživatelský účet v okně programu: "
          "uživatelské jméno, heslo, pamatování hesla a číslo odesílatele Vodafone (prázdné nebo "
          "12 číslic ve tvaru 420777123456)."},
     },
     {
         {"--login", "LOGIN", "smsmanager",
          "přihlašovací e-mail účtu SMSmanager (nejvýše 250 znaků)", ""},
         {"--sender", "ČÍSLO", "smsmanager",
          "číslo odesílatele ve tvaru 420777123456; prázdná hodnota je smaže, bez volby zůstane",
          ""},
         {"--user", "JMÉNO", "home", "uživatelské jméno SMS účtu (nejvýše 128 znaků)", ""},
         {"--vodafone-sender", "ČÍSLO", "home",
          "číslo odesílatele Vodafone, 12 číslic; prázdná hodnota je smaže, bez volby zůstane", ""},
         {"--remember", "ANO|NE", "home",
          "pamatovat heslo pro odesílání placených zpráv; bez volby zůstane, jak je", "ano ne"},
         {"--password-stdin", "", "smsmanager home",
          "heslo přečte z prvního řádku standardního vstupu místo z terminálu", ""},
     },
     {
         "Heslo se nikdy nezadává na příkazový řádek: příkaz si o ně řekne na terminálu bez opisu, "
         "s volbou --password-stdin je přečte ze standardního vstupu. Uloží se šifrovaně a příkaz "
         "je nevypíše.",
         kLockedNote,
     },
     {
         {"kurk3-cli account smsmanager --login jana@example.cz --sender 420777123456",
          "zeptá se na heslo a uloží účet SMSmanager"},
         {"kurk3-cli account home --user jana --password-stdin < heslo.txt",
          "uloží Uživatelský účet s heslem ze standardního vstupu"},
     },
     {},
     {}},
    {"send",
     "odeslání SMS",
     {
         {"",
          "--to ČÍSLO | --group NÁZEV [--to ČÍSLO | --group NÁZEV]... [--gateway 1-6] "
          "[--text TEXT | --text-file SOUBOR] [--at \"DD.MM.RRRR HH:MM\"] "
          "[--yes | --no] [--code-command PŘÍKAZ]",
          "Odešle zprávu jako tlačítko Odeslat v okně programu: se stejnými kontrolami, dotazy, "
          "archivací a protokolem. Průběh vypisuje na standardní výstup. Více příjemcům "
          "(několikrát --to, skupina) pošle každému jednu zprávu, postupně, a nakonec vypíše "
          "\"Odesláno N z M\" a příjemce, kterým zpráva odeslána nebyla. Na terminálu (bez --yes a "
          "--no) se pak zeptá, zda jim zprávu poslat znovu; jinak vypíše příkaz, který to udělá."},
     },
     {
         {"--to", "ČÍSLO", "",
          "devítimístné číslo příjemce (bez +420); lze zadat vícekrát nebo několik čísel "
          "oddělit čárkou či středníkem, každé číslo dostane jednu zprávu",
          ""},
         {"--group", "NÁZEV", "",
          "skupina kontaktů (kurk3-cli groups list): každý její kontakt dostane jednu zprávu, "
          "v pořadí ID, bránou svého kontaktu, není-li dána --gateway",
          ""},
         {"--gateway", "N", "",
          "brána: 1 Vodafone, 2 O2, 3 T-Mobile, 4 placená SMS, 5 SMSmanager Kvalitní, "
          "6 SMSmanager Levné; bez volby se vybere podle kontaktu a předvolby čísla",
          "1 2 3 4 5 6"},
         {"--text", "TEXT", "", "text zprávy", ""},
         {"--text-file", "SOUBOR", "",
          "text zprávy ze souboru; bez --text i --text-file se text čte ze standardního vstupu",
          "@files"},
         {"--at", "\"DD.MM.RRRR HH:MM\"", "",
          "zprávu neodešle hned, ale zařadí ji do fronty na uvedený místní čas a vypíše její "
          "číslo ve frontě; odešle ji běžící program nebo kurk3-cli queue run",
          ""},
         {"--code-command", "PŘÍKAZ", "",
          "kód z obrázku bezplatné brány zjistí příkazem: dostane cestu k obrázku jako "
          "argument a první řádek jeho výstupu je kód",
          ""},
         {"--yes", "", "", "na všechny dotazy odpoví ano", ""},
         {"--no", "", "",
          "na všechny dotazy odpoví ne; bez --yes i --no se odpověď čte ze "
          "standardního vstupu",
          ""},
     },
     {
         "Heslo placené SMS se čte z terminálu bez opisu.",
         "Bezplatné brány (1 až 3) chtějí kód z obrázku: cesta k obrázku se vypíše na "
         "standardní chybový výstup a kód se čte jako jeden řádek standardního vstupu; prázdný "
         "řádek nebo konec vstupu odesílání přeruší (kód 3).",
         "Dokud běží program SMS Kurýrek, zpráva se neodešle (kód 1); odešlete ji v programu.",
         "Ctrl+C odesílání přeruší (kód 3); při odesílání více příjemcům se zbylým zpráva "
         "už neodešle.",
         "Nejvýše 100 příjemců najednou. Chybná čísla se vypíšou a neodešle se nic; číslo "
         "zadané dvakrát dostane jednu zprávu.",
         "Každá doručená zpráva se archivuje zvlášť. Bezplatná brána chce kód z obrázku pro "
         "každou zprávu.",
         "S volbou --at projde zpráva stejnými kontrolami (čísla, počet příjemců, brána, délka "
         "textu) a zařadí se do fronty (kurk3-cli queue); čas v minulosti nebo v jiném tvaru "
         "se odmítne (kód 1).",
     },
     {
         {"kurk3-cli send --to 777123456 --gateway 6 --text \"Přijdu v pět.\"",
          "odešle zprávu bránou SMSmanager Levné"},
         {"echo \"Ahoj\" | kurk3-cli send --to 601234567 --yes",
          "text ze standardního vstupu, na dotazy odpoví ano"},
         {"kurk3-cli send --to 777123456 --to 608123456 --gateway 5 --text \"Sraz v sedm.\"",
          "dvě zprávy, každému číslu jedna"},
         {"kurk3-cli send --group Rodina --text \"Přijedeme v sobotu.\"",
          "jedna zpráva každému kontaktu skupiny Rodina"},
         {"kurk3-cli send --to 777123456 --gateway 6 --text \"Vstávej!\" --at \"24.12.2026 07:00\"",
          "zařadí zprávu do fronty na Štědrý den v sedm ráno"},
     },
     {
         {"0", "zpráva byla doručena (všem příjemcům)"},
         {"1",
          "zprávu se nepodařilo odeslat nebo nebyla odeslána (chyba, odpověď ne, běžící "
          "program, chybné číslo, neznámá skupina, více než 100 příjemců); při více příjemcích "
          "aspoň jednomu"},
         {"2", "chybné použití (neznámá volba, chybějící --to)"},
         {"3", "odesílání bylo přerušeno"},
     },
     {}},
    {"queue",
     "fronta zpráv k pozdějšímu odeslání (soubor queue.xml vedle skupin)",
     {
         {"list", "",
          "Vypíše čekající zprávy v pořadí, v jakém přijdou na řadu, jednu na řádek: číslo, čas "
          "odeslání, brána (0 podle příjemce), příjemci, text a proč se minulý pokus nepovedl, "
          "oddělené tabulátorem."},
         {"remove", "ČÍSLO...", "Odstraní zprávy s uvedenými čísly z fronty."},
         {"run", "[--yes | --no] [--code-command PŘÍKAZ]",
          "Odešle každou zprávu, na kterou přišla řada, jako kurk3-cli send. Doručené zprávy z "
          "fronty zmizí; příjemci, kterým zpráva odeslána nebyla, v ní zůstanou i s důvodem a "
          "příští queue run to zkusí znovu. Určeno pro cron nebo časovač systemd."},
     },
     {
         {"--json", "", "list", kJsonText, ""},
         {"--yes", "", "run", "na všechny dotazy odpoví ano", ""},
         {"--no", "", "run", "na všechny dotazy odpoví ne", ""},
         {"--code-command", "PŘÍKAZ", "run",
          "kód z obrázku bezplatné brány zjistí příkazem (jako u send)", ""},
     },
     {
         "Zprávy do fronty zařazuje kurk3-cli send --at nebo okno programu. Čísla zpráv ve "
         "frontě stále rostou, odstraněné číslo se znovu nepoužije.",
         "Dokud běží program SMS Kurýrek, odesílá zprávy z fronty sám: queue run pak neodešle "
         "nic a queue remove nic nezmění (obojí kód 3).",
         kLockedNote,
     },
     {
         {"kurk3-cli queue list", "vypíše čekající zprávy"},
         {"kurk3-cli queue remove 4 7", "odstraní z fronty zprávy 4 a 7"},
         {"*/5 * * * * kurk3-cli queue run --no",
          "řádek crontabu: každých pět minut odešle zprávy, na které přišla řada"},
     },
     {
         {"0",
          "hotovo; queue run: každá zpráva, na kterou přišla řada, byla doručena (nebo "
          "žádná na řadě nebyla)"},
         {"1", "chybné číslo zprávy; queue run: některá zpráva nebyla doručena"},
         {"2", "chybné použití (neznámá volba nebo podpříkaz)"},
         {"3",
          "běží program SMS Kurýrek nebo data mění jiný příkaz, nic se nezměnilo; queue run "
          "také při přerušení (Ctrl+C)"},
         {"4", "frontu se nepodařilo zapsat"},
         {"5", "soubor fronty byl poškozený (původní je uschován)"},
     },
     {}},
    {"update",
     "automatická aktualizace programu",
     {
         {"", "[--install]",
          "Zeptá se domovského serveru na novou verzi, stáhne její soubory (přerušené stahování "
          "pokračuje od místa, kde skončilo) a ověří jejich podpisy. Nainstaluje ji program SMS "
          "Kurýrek při svém ukončení."},
     },
     {
         {"--install", "", "",
          "nainstaluje aktualizaci hned; jen do přenosné kopie programu, do jejíž složky lze "
          "zapisovat",
          ""},
     },
     {
         "Každý soubor musí nést platný podpis výrobce (klíč update_public_key v deployment.conf); "
         "soubor bez něj se smaže a příští spuštění jej stáhne celý znovu. Bez klíče se "
         "aktualizace nestahuje ani neinstaluje.",
         "Složka aktualizací, ve které je symbolický odkaz, se odmítne; verze, která není novější "
         "než program, také. Žádný soubor nepřesáhne 256 MiB.",
         "Ctrl+C stahování přeruší; příští spuštění v něm pokračuje.",
         kLockedNote,
     },
     {
         {"kurk3-cli update", "stáhne a ověří novou verzi"},
         {"kurk3-cli update --install", "nainstaluje ji do přenosné kopie"},
     },
     {
         {"0", "aktualizace je připravena nebo nainstalována"},
         {"1",
          "žádná aktualizace, stahování přerušeno nebo odmítnuto, neplatný podpis nebo "
          "instalace sem nelze"},
         {"2", "chybné použití"},
         {"3", "program SMS Kurýrek běží, proto se nic nezměnilo"},
         {"4", "instalace selhala"},
     },
     {}},
    {"proxy",
     "proxy server pro všechna spojení programu",
     {
         {"set",
          "[--use ano|ne] [--host ADRESA] [--port PORT] [--auth ano|ne] [--user JMÉNO] "
          "[--password]",
          "Nastaví uvedené položky proxy serveru; ostatní zůstanou. Hodnoty se ukládají tak, jak "
          "jsou zadány, každá nejvýše 256 znaků."},
         {"test", "",
          "Ověří spojení s domovským serverem s uloženým nastavením proxy serveru a vypíše "
          "výsledek."},
     },
     {
         {"--use", "ANO|NE", "set", "posílat spojení přes proxy server", "ano ne"},
         {"--host", "ADRESA", "set", "adresa proxy serveru", ""},
         {"--port", "PORT", "set", "port proxy serveru", ""},
         {"--auth", "ANO|NE", "set", "přihlašovat se k proxy serveru jménem a heslem", "ano ne"},
         {"--user", "JMÉNO", "set", "uživatelské jméno u proxy serveru", ""},
         {"--password", "", "set",
          "heslo k proxy serveru: na terminálu si o ně řekne bez opisu, jinak je přečte z "
          "prvního řádku standardního vstupu",
          ""},
     },
     {
         "Heslo se ukládá šifrovaně jako ostatní hesla služeb; na příkazový řádek se nezadává.",
         "Jméno a heslo se proxy serveru posílají, jen když jsou zapnuté obě volby --use i "
         "--auth; vypnutím se uložené hodnoty nesmažou.",
         kLockedNote,
     },
     {
         {"kurk3-cli proxy set --use ano --host proxy.firma.cz --port 3128",
          "spojení půjdou přes proxy server"},
         {"kurk3-cli proxy set --auth ano --user jan --password", "přihlašování k proxy serveru"},
         {"kurk3-cli proxy test", "ověří spojení"},
     },
     {
         {"0", "nastaveno; test: spojení proběhlo úspěšně"},
         {"1", "chybný vstup (hodnota delší než 256 znaků nebo se znakem mimo Windows-1250)"},
         {"2", "chybné použití"},
         {"3", "program SMS Kurýrek běží, proto se nic nezměnilo"},
         {"4", "nastavení se nepodařilo zapsat"},
         {"6", "test: spojení bylo navázáno, ale kontrolní řetězec nesouhlasí"},
         {"7", "test: spojení se serverem se nepodařilo navázat"},
     },
     {}},
    {"signature",
     "automatický podpis nových zpráv",
     {
         {"set", "[TEXT | --stdin] [--insert ano|ne]",
          "Uloží text podpisu (nejvýše 2048 znaků) a nebo jen zapne či vypne jeho vkládání do "
          "každé nové zprávy. Vypnutí text podpisu ponechá."},
     },
     {
         {"--insert", "ANO|NE", "set", "vkládat podpis do každé nové zprávy", "ano ne"},
         {"--stdin", "", "set", "text podpisu přečte ze standardního vstupu (i víc řádků)", ""},
     },
     {
         "Podpis stojí v nové zprávě na druhém řádku; první zůstane pro text zprávy.",
         kLockedNote,
     },
     {
         {"kurk3-cli signature set 'S pozdravem Jan' --insert ano",
          "podpis se bude vkládat do nových zpráv"},
         {"kurk3-cli signature set --stdin < podpis.txt", "podpis o více řádcích ze souboru"},
     },
     {},
     {}},
};

const std::vector<HelpOption> kCommon = {
    {"--wait", "SEKUNDY", "",
     "jak dlouho změna čeká, než jiný příkaz kurk3-cli dokončí svou (výchozí 5)", ""},
    {"--help", "", "", "vypíše nápovědu k příkazu (také -h)", ""},
};

// The default exit status list. Its numbers follow kOk to kDamaged in CliContext.h, 0 to 5; a new
// status there needs an item here.
const std::vector<HelpItem> kExitCodes = {
    {"0", "hotovo"},
    {"1", "chybný vstup: hodnota, klíč, soubor nebo záznam, se kterým příkaz nemůže pracovat"},
    {"2", "chybné použití: neznámý příkaz nebo volba, chybějící argument"},
    {"3", "program SMS Kurýrek běží nebo data mění jiný příkaz kurk3-cli, proto se nic nezměnilo"},
    {"4", "soubor se nepodařilo zapsat"},
    {"5",
     "datový soubor je poškozený nebo nečitelný; záznamy, které šlo přečíst, zůstaly a původní "
     "soubor je před zápisem uschován jako SOUBOR.damaged-RRRRMMDD-HHMMSS"},
};

// Used by both man pages; WindowManPage adds one Qt variable after these items.
const std::vector<HelpItem> kEnvironment = {
    {"XDG_DATA_HOME",
     "složka dat profilů: nastavení, adresář, archiv a účty (výchozí ~/.local/share)"},
    {"XDG_STATE_HOME", "data společná všem profilům a aktualizace (výchozí ~/.local/state)"},
    {"XDG_CONFIG_HOME", "složka klíče k uloženým heslům (výchozí ~/.config)"},
    {"XDG_RUNTIME_DIR",
     "zámek jediné spuštěné kopie a spojení s běžícím oknem (bez něj dočasná složka)"},
    {"TMPDIR", "dočasná složka (výchozí /tmp)"},
    {"KURK3_PROGRAM_DIR",
     "složka dat programu (znaky.dat, Sounds, deployment.conf, portable.dat); bez ní složka "
     "spustitelného souboru, a nejsou-li tam data, ../share/kurk3 vedle ní"},
    {"KURK3_DEPLOYMENT", "soubor s adresami serverů místo deployment.conf ze složky dat programu"},
    {"KURK3_DRIVE_ROOT", "kořen disku pro přenosný režim (výchozí přípojný bod složky programu)"},
    {"BROWSER", "prohlížeč, ve kterém okno programu otevírá odkazy"},
    {"HOME", "domovská složka, základ výchozích složek výše"},
};

// Printed with plain, not bold, names in both man pages.
const std::vector<HelpItem> kFiles = {
    {"$XDG_DATA_HOME/Quenlor/PROFIL/KURK3/setup.dat",
     "nastavení (kurk3-cli pracuje s profilem Admin)"},
    {"$XDG_DATA_HOME/Quenlor/PROFIL/Contacts/contacts.dat", "adresář"},
    {"$XDG_DATA_HOME/Quenlor/PROFIL/Contacts/groups.xml", "skupiny kontaktů a jejich členové"},
    {"$XDG_DATA_HOME/Quenlor/PROFIL/Contacts/queue.xml", "fronta zpráv k pozdějšímu odeslání"},
    {"$XDG_DATA_HOME/Quenlor/PROFIL/Mail/sms-archive.dat", "archiv odeslaných zpráv"},
    {"$XDG_DATA_HOME/Quenlor/PROFIL/KURK3/sms_log.txt", "protokol odesílání"},
    {"$XDG_DATA_HOME/Quenlor/users.dat", "lokální uživatelské účty"},
    {"$XDG_STATE_HOME/Quenlor/log-RRRR-MM-DD.txt", "protokol programu (jeden na den)"},
    {"$XDG_CONFIG_HOME/Quenlor/KURK3/protect.key", "klíč, kterým jsou zašifrována hesla služeb"},
    {"/usr/share/kurk3/",
     "data programu: znaky.dat (řazení podle abecedy), Sounds/ (zvuky), deployment.conf "
     "(adresy serverů)"},
    {"portable.dat",
     "ve složce programu zapíná přenosný režim: data se ukládají na disk s programem do "
     "složky Quenlor/Users"},
};

// The options of the window program, for PrintWindowHelp and WindowManPage.
const std::vector<HelpItem> kWindowOptions = {
    {"--help", "vypíše tuto nápovědu a skončí"},
    {"--version", "vypíše verzi programu a skončí"},
    {"restart",
     "spuštění po pádu programu: počká, až předchozí kopie uvolní zámek, a znovu odešle "
     "uloženou neodeslanou zprávu"},
    {"--quit-when-shown", "skončí hned po prvním vykreslení okna (pro měření startu)"},
    {"-platform JMÉNO", "knihovna Qt: grafický systém, například xcb, wayland nebo offscreen"},
};

// Exact word match in a space-separated list, so "add" matches "add edit" but not "address".
bool InList(const char* list, const std::string& word) {
  std::istringstream words(list);
  std::string w;
  while (words >> w)
    if (w == word) return true;
  return false;
}

// Display width of UTF-8 text: one column per character.
size_t Width(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Prints text from column `indent`, wrapped at 79 columns; the first line continues after
// `lead` when it leaves room, otherwise starts on the next line.
void Wrapped(std::ostream& out, const std::string& lead, const std::string& text, size_t indent) {
  // The lead goes on a line of its own when it and one space would reach the indent. At indent 13,
  // "  contacts" (10 columns) leaves room and the text continues on the same line, while "  --wait
  // SEKUNDY" (16) takes a line of its own.
  constexpr size_t kWidth = 79;
  std::string line = lead;
  if (!lead.empty() && Width(lead) + 1 >= indent) {
    out << lead << "\n";
    line.clear();
  }
  // Pads with spaces up to the indent. A line already wider than the indent (a long lead) gets no
  // padding.
  auto pad = [&] {
    if (Width(line) < indent) line += std::string(indent - Width(line), ' ');
  };
  pad();
  // first marks the start of a line. A word there is placed even if it alone passes column 79, so
  // an overlong word overflows instead of looping.
  bool first = true;
  std::istringstream words(text);
  std::string w;
  while (words >> w) {
    // Breaks when the space plus the word would pass column 79. For example, a line of 75 columns
    // and a 6-column word give 82, so the word starts the next line.
    if (!first && Width(line) + 1 + Width(w) > kWidth) {
      out << line << "\n";
      line.clear();
      pad();
      first = true;
    }
    if (!first) line += ' ';
    line += w;
    first = false;
  }
  // Words are split by whitespace, so runs of spaces and line feeds in the text collapse into
  // single spaces. Empty text still prints the lead, padded.
  out << line << "\n";
}

// Tests the first character of the C strings, so sub and synopsis must not be null; an empty one
// is left out. The send form becomes "kurk3-cli send --to ...".
std::string FormLine(const CommandHelp& c, const HelpForm& f) {
  std::string s = std::string("kurk3-cli ") + c.word;
  if (*f.sub) s += std::string(" ") + f.sub;
  if (*f.synopsis) s += std::string(" ") + f.synopsis;
  return s;
}

// For example "--type KÓD" for an option with a value, "--json" for a flag.
std::string OptionTerm(const HelpOption& o) {
  return *o.value ? std::string(o.name) + " " + o.value : std::string(o.name);
}

// Each name is indented by two spaces. The text column is indent, and a name that reaches it gets
// a line of its own (see Wrapped).
void PrintItems(std::ostream& out, const std::vector<HelpItem>& items, size_t indent) {
  for (const HelpItem& i : items) Wrapped(out, std::string("  ") + i.name, i.text, indent);
}

// roff: a backslash printed as such, a dash that starts an option as a minus sign, and a
// line that would start with a control character made plain.
std::string Roff(const std::string& text) {
  // Escapes for roff: each backslash becomes \e so it prints as a backslash. A dash becomes \- (a
  // minus sign) at the start, after a space, dash, '[', '(' or '|', or before another dash. So
  // "--json" gives "\-\-json" and "[--yes" gives "[\-\-yes", while "e-mail" keeps its hyphen.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '-' ||
                            text[i - 1] == '[' || text[i - 1] == '(' || text[i - 1] == '|' ||
                            (i + 1 < text.size() && text[i + 1] == '-'))) {
      out += "\\-";
    } else {
      out += c;
    }
  }
  // roff reads a line that begins with '.' or an apostrophe as a request; the zero-width \& in
  // front makes it text. Only the start of the whole text is checked.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

// One tagged paragraph (.TP) per item, with the name in bold when asked. compact sets the spacing
// between paragraphs to zero with .PD 0, and .PD restores the default afterwards.
void RoffItems(std::ostream& m, const std::vector<HelpItem>& items, bool bold,
               bool compact = false) {
  if (compact) m << ".PD 0\n";
  for (const HelpItem& i : items)
    m << ".TP\n" << (bold ? ".B " : "") << Roff(i.name) << "\n" << Roff(i.text) << "\n";
  if (compact) m << ".PD\n";
}

// Joins with single spaces and gives an empty string for an empty vector. The completion script
// pastes the result into compgen -W and case lines.
std::string Joined(const std::vector<std::string>& words) {
  std::string s;
  for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

}  // namespace

// These accessors return references to namespace-scope tables that live for the whole program.
const std::vector<CommandHelp>& CliHelp::Commands() {
  return kCommands;
}

// A linear search by command word; nullptr for an unknown word.
const CommandHelp* CliHelp::Find(const std::string& word) {
  for (const CommandHelp& c : kCommands)
    if (word == c.word) return &c;
  return nullptr;
}

const std::vector<HelpOption>& CliHelp::CommonOptions() {
  return kCommon;
}

const std::vector<HelpItem>& CliHelp::ExitCodes() {
  return kExitCodes;
}

const std::vector<HelpItem>& CliHelp::Environment() {
  return kEnvironment;
}

const std::vector<HelpItem>& CliHelp::Files() {
  return kFiles;
}

// Looks for --help or -h anywhere among the command's arguments, but skips the value of this
// command's options that take one, so "send --text --help" sends "--help" as the text instead of
// printing help.
bool CliHelp::AsksForHelp(const CommandHelp& command, const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") return true;
    // A word with '=' carries its own value, and a word not starting with "--" is a value or a
    // positional, so neither can swallow the next word.
    if (a.compare(0, 2, "--") != 0 || a.find('=') != std::string::npos) continue;
    for (const HelpOption& o : command.options)
      if (a == o.name && *o.value) ++i;  // its value may be any text, "--help" included
  }
  return false;
}

// The overview for kurk3-cli with no command: each command with its summary and subcommand words
// at column 13, the common options, and the default exit codes.
void CliHelp::PrintOverview(std::ostream& out) {
  out << "Použití: kurk3-cli PŘÍKAZ [VOLBY]\n"
         "         kurk3-cli PŘÍKAZ --help   nápověda k příkazu, jeho volby a příklady\n"
         "Příkazy:\n";
  for (const CommandHelp& c : kCommands) {
    std::vector<std::string> subs;
    for (const HelpForm& f : c.forms)
      if (*f.sub) subs.push_back(f.sub);
    std::string lead = std::string("  ") + c.word;
    // Forms without a subcommand (send, update) add nothing, so such a command shows only its
    // summary with no colon.
    Wrapped(out, lead, std::string(c.summary) + (subs.empty() ? "" : ": " + Joined(subs)), 13);
  }
  out << "Společné volby:\n";
  Wrapped(out, "  --json", kJsonText, 13);
  Wrapped(out, "  --reveal", kRevealText, 13);
  // Indexes kCommon directly; see the note on kCommon about its order.
  Wrapped(out, "  --wait SEKUNDY", kCommon[0].text, 13);
  Wrapped(out, "  --version", "vypíše verzi programu", 13);
  Wrapped(out, "  --help", "vypíše tuto nápovědu", 13);
  out << "Výpis list: jeden záznam na řádek, pole oddělená tabulátorem v pořadí souboru.\n"
         "Návratový kód:\n";
  // At indent 6, "  0" and the other one-digit codes leave room, so each text starts on the same
  // line as its code.
  PrintItems(out, kExitCodes, 6);
  out << "Podrobnosti: man kurk3-cli\n";
}

// The help of one command: usage lines, a description, its subcommands or plain texts, options
// (own, then common), notes, tables, examples and exit codes.
void CliHelp::PrintCommand(const CommandHelp& c, std::ostream& out) {
  // The continuation lines begin with nine spaces, the width of "Použití: ", so every form lines
  // up under the first.
  for (size_t i = 0; i < c.forms.size(); ++i)
    out << (i ? "         " : "Použití: ") << FormLine(c, c.forms[i]) << "\n";
  out << "\n";
  Wrapped(out, "", std::string("kurk3-cli ") + c.word + ": " + c.summary + ".", 0);
  // A command counts as having subcommands when any of its forms has one. Then the form texts are
  // listed under their subcommands; otherwise they are printed as plain paragraphs.
  bool subs = false;
  for (const HelpForm& f : c.forms) subs = subs || *f.sub;
  if (subs) {
    out << "\nPříkazy:\n";
    for (const HelpForm& f : c.forms)
      Wrapped(out, std::string("  ") + f.sub + (*f.synopsis ? std::string(" ") + f.synopsis : ""),
              f.text, 6);
  } else {
    out << "\n";
    for (const HelpForm& f : c.forms) Wrapped(out, "", f.text, 0);
  }
  out << "\nVolby:\n";
  for (const HelpOption& o : c.options) {
    std::string text = o.text;
    // The list of subcommands an option belongs to is appended only for commands that have
    // subcommands; an empty forms field adds nothing.
    if (*o.forms && subs) text += std::string(" [") + o.forms + "]";
    Wrapped(out, "  " + OptionTerm(o), text, 24);
  }
  // The common options follow the command's own options at the same 24-column indent.
  for (const HelpOption& o : kCommon) Wrapped(out, "  " + OptionTerm(o), o.text, 24);
  for (const char* note : c.notes) {
    out << "\n";
    Wrapped(out, "", note, 0);
  }
  for (const HelpTable& t : c.tables) {
    out << "\n" << t.title << "\n";
    PrintItems(out, t.items, 8);
  }
  out << "\nPříklady:\n";
  // The example command is printed as it is, never wrapped, so it can be copied; only its
  // description is wrapped at column 6.
  for (const HelpExample& e : c.examples) {
    out << "  " << e.command << "\n";
    Wrapped(out, "", e.text, 6);
  }
  out << "\nNávratový kód:\n";
  // A command without its own exit codes shows the default list.
  PrintItems(out, c.exitCodes.empty() ? kExitCodes : c.exitCodes, 6);
}

// Builds the kurk3-cli man page from the same tables as the terminal help. In C++ source, "\\-"
// writes roff's \- and "\\e" its printable backslash.
std::string CliHelp::ManPage() {
  std::ostringstream m;
  // The first line is a roff comment. .nh turns hyphenation off, so option names and paths are not
  // split across lines.
  m << ".\\\" Generated from the help tables of kurk3-cli; edit src/cli/CliHelp.cpp instead.\n"
       ".TH KURK3-CLI 1 2026-12-15 \"kurk3 "
    << TNVersion::kText
    << "\" \"Příručka uživatele\"\n"
       ".nh\n"
       ".SH JMÉNO\n"
       "kurk3-cli \\- nastavení, adresář, archiv a odesílání zpráv SMS Kurýrku z příkazové "
       "řádky\n"
       ".SH POUŽITÍ\n"
       ".B kurk3-cli\n.I PŘÍKAZ\n.RI [ VOLBY ]\n.br\n"
       ".B kurk3-cli\n.I PŘÍKAZ\n.B \\-\\-help\n.br\n"
       ".B kurk3-cli \\-\\-version\n"
       ".SH POPIS\n"
       ".B kurk3-cli\n"
       "pracuje se stejnými soubory jako okno programu SMS Kurýrek\n.BR kurk3 (1):\n"
       "vypisuje a mění nastavení, adresář, archiv odeslaných zpráv a uživatelské účty a "
       "odesílá zprávy. Příkazy list vypisují jeden záznam na řádek s poli oddělenými "
       "tabulátorem v pořadí souboru; zpětné lomítko, tabulátor a konce řádků v poli se "
       "zapisují jako \\e\\e, \\et, \\er a \\en. S volbou \\-\\-json je výpis ve formátu JSON.\n"
       ".PP\n"
       "Program s okny drží zámek jediné spuštěné kopie; dokud běží, příkazy, které data "
       "mění, nezmění nic.\n"
       ".SH PŘÍKAZY\n";
  for (const CommandHelp& c : kCommands) {
    // \(em is roff's em dash between the command word and its summary.
    m << ".SS " << c.word << " \\(em " << Roff(c.summary) << "\n";
    for (const HelpForm& f : c.forms)
      m << ".TP\n.B " << Roff(FormLine(c, f)) << "\n" << Roff(f.text) << "\n";
    m << ".PP\nVolby:\n";
    for (const HelpOption& o : c.options) {
      std::string text = o.text;
      // Unlike PrintCommand, here only the first form decides whether the command has subcommands
      // and so whether an option's subcommand list is shown.
      bool subs = !c.forms.empty() && *c.forms[0].sub;
      if (*o.forms && subs) text += std::string(" [") + o.forms + "]";
      m << ".TP\n";
      // .BI alternates bold and italic arguments. The quoted second argument begins with a space,
      // so the italic value is set apart from the bold name.
      if (*o.value)
        m << ".BI " << Roff(o.name) << " \" " << Roff(o.value) << "\"\n";
      else
        m << ".B " << Roff(o.name) << "\n";
      m << Roff(text) << "\n";
    }
    // Each note is its own paragraph, passed through Roff like the other texts.
    for (const char* note : c.notes) m << ".PP\n" << Roff(note) << "\n";
    for (const HelpTable& t : c.tables) {
      m << ".PP\n" << Roff(t.title) << "\n";
      RoffItems(m, t.items, true, true);
    }
    m << ".PP\nPříklady:\n";
    // Each example is indented with .RS/.RE and its command set in .EX/.EE example font, with the
    // description below it.
    for (const HelpExample& e : c.examples)
      m << ".PP\n.RS\n.EX\n" << Roff(e.command) << "\n.EE\n" << Roff(e.text) << "\n.RE\n";
    // Only the commands with their own list print exit codes in this section; the rest rely on the
    // common section further down.
    if (!c.exitCodes.empty()) {
      m << ".PP\nNávratový kód:\n";
      RoffItems(m, c.exitCodes, true, true);
    }
  }
  // The common section is written out by hand here rather than taken from kCommon.
  m << ".SH SPOLEČNÉ VOLBY\n"
       ".TP\n.BR \\-\\-help \", \" \\-h\n"
       "vypíše nápovědu: bez příkazu přehled, za příkazem jeho použití, volby a příklady; "
       "totéž vypíše kurk3-cli help PŘÍKAZ\n"
       ".TP\n.B \\-\\-version\nvypíše verzi programu\n"
       ".TP\n.B \\-\\-json\n"
    << Roff(kJsonText) << " (settings, contacts, archive, profiles)\n"
    << ".TP\n.B \\-\\-reveal\n"
    << Roff(kRevealText) << " (settings)\n"
    << ".SH NÁVRATOVÝ KÓD\n"
       "Příkaz send má vlastní kódy, uvedené u něj. Ostatní příkazy:\n";
  // Compact, so the exit code items follow one another without blank lines.
  RoffItems(m, kExitCodes, true, true);
  m << ".SH PROSTŘEDÍ\n";
  // Not compact: each variable's text gets its own spaced paragraph.
  RoffItems(m, kEnvironment, true);
  m << ".SH SOUBORY\n"
       "PROFIL je jméno uživatelského profilu; v přenosném režimu leží data na disku "
       "s programem.\n";
  // Paths are plain, not bold, so long ones read as text.
  RoffItems(m, kFiles, false);
  m << ".SH VIZ TÉŽ\n.BR kurk3 (1)\n";
  return m.str();
}

// Builds a bash completion script from the tables. Option names, completion words and subcommand
// words are pasted into the script without quoting, so table entries must not contain spaces
// within a word, quotes or other shell characters.
std::string CliHelp::BashCompletion() {
  std::ostringstream b;
  // The first word completes from the command words plus help, --help and --version.
  // _kurk3_cli_keys offers setting keys: the second column of "settings list".
  b << "# bash completion for kurk3-cli; generated from its help tables.\n"
       "_kurk3_cli_keys() {\n"
       "  kurk3-cli settings list 2>/dev/null | cut -f2\n"
       "}\n"
       "_kurk3_cli() {\n"
       "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"\"\n"
       "  [ \"$COMP_CWORD\" -gt 0 ] && prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
       "  COMPREPLY=()\n"
       "  if [ \"$COMP_CWORD\" -le 1 ]; then\n"
       "    COMPREPLY=($(compgen -W \"";
  std::vector<std::string> words;
  for (const CommandHelp& c : kCommands) words.push_back(c.word);
  // The loop in the script walks the words between the command and the cursor. The first bare word
  // becomes sub, and npos counts the bare words, sub included.
  b << Joined(words)
    << " help --help --version\" -- \"$cur\"))\n"
       "    return 0\n"
       "  fi\n"
       "  local cmd=\"${COMP_WORDS[1]}\" sub=\"\" i w npos=0\n"
       "  # The subcommand and the count of positional words before the cursor.\n"
       "  for ((i = 2; i < COMP_CWORD; i++)); do\n"
       "    w=\"${COMP_WORDS[i]}\"\n"
       "    case \"$cmd:$w\" in\n";
  // Options with a value take the next word.
  for (const CommandHelp& c : kCommands)
    for (const HelpOption& o : c.options)
      if (*o.value) b << "      " << c.word << ":" << o.name << ") ((i++)); continue ;;\n";
  // In the script, a word that begins with '-' and was not matched above as an option with a value
  // is skipped, so it counts neither as sub nor as a positional.
  b << "    esac\n"
       "    case \"$w\" in -*) continue ;; esac\n"
       "    [ -z \"$sub\" ] && sub=\"$w\"\n"
       "    ((npos++))\n"
       "  done\n"
       "  local vals=\"\"\n"
       "  case \"$cmd:$prev\" in\n";
  // When the word before the cursor is an option with a value, only that value is completed:
  // "@files" gives file names, "@keys" the setting keys, and any other field its words. An empty
  // field offers nothing.
  for (const CommandHelp& c : kCommands)
    for (const HelpOption& o : c.options) {
      if (!*o.value) continue;
      std::string complete = o.complete;
      b << "    " << c.word << ":" << o.name << ") ";
      if (complete == "@files")
        b << "COMPREPLY=($(compgen -f -- \"$cur\")); return 0 ;;\n";
      else if (complete == "@keys")
        b << "COMPREPLY=($(compgen -W \"$(_kurk3_cli_keys)\" -- \"$cur\")); return 0 ;;\n";
      else
        b << "COMPREPLY=($(compgen -W \"" << complete << "\" -- \"$cur\")); return 0 ;;\n";
    }
  // The next case sets, per command, its subcommand words, the options for the chosen subcommand,
  // and what its first argument completes to.
  b << "  esac\n"
       "  local subs=\"\" opts=\"\" args=\"\"\n"
       "  case \"$cmd\" in\n";
  for (const CommandHelp& c : kCommands) {
    std::vector<std::string> subs;
    for (const HelpForm& f : c.forms)
      if (*f.sub) subs.push_back(f.sub);
    // A command with no subcommands (send, update) gets an empty subs, so only the fallback branch
    // sets its options.
    b << "    " << c.word << ")\n      subs=\"" << Joined(subs) << "\"\n";
    // Options of the subcommand given (all of them while none is).
    b << "      case \"$sub\" in\n";
    for (const HelpForm& f : c.forms) {
      if (!*f.sub) continue;
      std::vector<std::string> opts;
      // An option belongs to a subcommand when its forms field is empty or lists that subcommand
      // word.
      for (const HelpOption& o : c.options)
        if (!*o.forms || InList(o.forms, f.sub)) opts.push_back(o.name);
      std::string synopsis = f.synopsis;
      // rfind(x, 0) == 0 tests whether the synopsis starts with x. "KLÍČ" (settings get and set)
      // completes setting keys, "SOUBOR" (contacts import and export) completes file names; every
      // other subcommand gets nothing.
      const char* args = synopsis.rfind("KLÍČ", 0) == 0     ? "@keys"
                         : synopsis.rfind("SOUBOR", 0) == 0 ? "@files"
                                                            : "";
      b << "        " << f.sub << ") opts=\"" << Joined(opts) << "\"; args=\"" << args << "\" ;;\n";
    }
    std::vector<std::string> all;
    for (const HelpOption& o : c.options) all.push_back(o.name);
    // While no subcommand is typed yet, every option of the command is offered.
    b << "        *) opts=\"" << Joined(all) << "\" ;;\n      esac\n      ;;\n";
  }
  // In the script, "help" completes to the command words. Then a word starting with '-' completes
  // to options, a missing subcommand to the subcommands, and npos == 1 (only the subcommand before
  // the cursor, as in "settings get ") to the first argument.
  b << "    help) COMPREPLY=($(compgen -W \"" << Joined(words)
    << "\" -- \"$cur\")); return 0 ;;\n"
       "  esac\n"
       "  if [[ \"$cur\" == -* ]]; then\n"
       "    COMPREPLY=($(compgen -W \"$opts --help\" -- \"$cur\"))\n"
       "  elif [ -n \"$subs\" ] && [ -z \"$sub\" ]; then\n"
       "    COMPREPLY=($(compgen -W \"$subs\" -- \"$cur\"))\n"
       "  elif [ \"$npos\" -eq 1 ] && [ \"$args\" = \"@keys\" ]; then\n"
       "    COMPREPLY=($(compgen -W \"$(_kurk3_cli_keys)\" -- \"$cur\"))\n"
       "  elif [ \"$npos\" -eq 1 ] && [ \"$args\" = \"@files\" ]; then\n"
       "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
       "  fi\n"
       "  return 0\n"
       "}\n"
       "complete -F _kurk3_cli kurk3-cli\n";
  return b.str();
}

const std::vector<HelpItem>& CliHelp::WindowOptions() {
  return kWindowOptions;
}

// The short help of the window program; the option texts start at column 22.
void CliHelp::PrintWindowHelp(std::ostream& out) {
  out << "Použití: kurk3 [VOLBY]\n"
         "SMS Kurýrek "
      << TNVersion::kText
      << ": okno pro psaní a odesílání SMS.\n"
         "Volby:\n";
  // At indent 22 even "  -platform JMÉNO" (17 columns) leaves room, so each text starts on the
  // same line as its option.
  PrintItems(out, kWindowOptions, 22);
  out << "Data z příkazové řádky: kurk3-cli --help. Podrobnosti: man kurk3\n";
}

// The man page of the window program, sharing kWindowOptions, kEnvironment and kFiles with the
// other help.
std::string CliHelp::WindowManPage() {
  std::ostringstream m;
  m << ".\\\" Generated from the help tables of kurk3-cli; edit src/cli/CliHelp.cpp instead.\n"
       ".TH KURK3 1 2026-12-15 \"kurk3 "
    << TNVersion::kText
    << "\" \"Příručka uživatele\"\n"
       ".nh\n"
       ".SH JMÉNO\n"
       "kurk3 \\- SMS Kurýrek, psaní a odesílání SMS přes webové brány\n"
       ".SH POUŽITÍ\n"
       ".B kurk3\n.RI [ VOLBY ]\n"
       ".SH POPIS\n"
       ".B kurk3\n"
       "je okno programu SMS Kurýrek. Píše a odesílá krátké textové zprávy přes bezplatné "
       "brány operátorů, placené zprávy domovského serveru a trasy Kvalitní a Levné služby "
       "SMSmanager. Kolem odesílání vede adresář s upozorněním na narozeniny, archiv "
       "odeslaných zpráv, místní uživatelské profily s hesly a nastavení.\n"
       ".PP\n"
       "Na uživatele běží jediná kopie: další spuštění přenese běžící okno do popředí a "
       "skončí. Neodeslaná zpráva, příjemce, brána a místo okna se při zavření uloží pro "
       "příští start.\n"
       ".PP\n"
       "Program hledá svá data (znaky.dat, Sounds, deployment.conf) ve složce spustitelného "
       "souboru, a nejsou-li tam, v ../share/kurk3 vedle ní (instalace do /usr). Kopie, "
       "která má ve své složce soubor portable.dat, běží v přenosném režimu a ukládá data na "
       "disk, ze kterého byla spuštěna.\n"
       ".PP\n"
       "Stejná data čte a mění z příkazové řádky\n.BR kurk3-cli (1).\n"
       ".SH VOLBY\n";
  RoffItems(m, kWindowOptions, true);
  m << ".PP\nOstatní volby knihovny Qt popisuje její dokumentace.\n"
       ".SH NÁVRATOVÝ KÓD\n"
       "0 po zavření okna i po předání běžící kopii.\n"
       ".SH PROSTŘEDÍ\n";
  RoffItems(m, kEnvironment, true);
  // Continues the list of environment variables with one more tagged paragraph, QT_QPA_PLATFORM,
  // which only the window program uses.
  m << ".TP\n.B QT_QPA_PLATFORM\ngrafický systém knihovny Qt (jako volba \\-platform)\n"
       ".SH SOUBORY\n"
       "PROFIL je jméno uživatelského profilu; v přenosném režimu leží data na disku "
       "s programem.\n";
  RoffItems(m, kFiles, false);
  m << ".SH VIZ TÉŽ\n.BR kurk3-cli (1)\n";
  return m.str();
}

}  // namespace kurk3cli

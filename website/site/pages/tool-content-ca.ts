import type { ToolContent, ToolSlug } from './tools';

const cost = {
    q: 'És gratuït? He d’instal·lar res?',
    a: 'Tramvale és gratuït i no té anuncis. Funciona al navegador, i hi ha un programa per a Windows si prefereixes una finestra pròpia. On Tramvale funciona amb el seu servei en línia, l’editor s’obre quan inicies la sessió amb un compte gratuït; una còpia feta sense el servei no en demana cap.',
};
const files = {
    q: 'On es guarden els meus fitxers?',
    a: "Al teu dispositiu. Els fitxers oberts i cada canvi es guarden a l'emmagatzematge del navegador o del programa per a Windows, amb desfer i refer, fins que els tanques; no es pugen enlloc. Exporta'ls com a GPX, o diversos alhora en un arxiu ZIP, quan vulguis.",
};

export const toolContentCa: Record<ToolSlug, ToolContent> = {
    'merge-gpx-files': {
        title: 'Unir fitxers GPX gratis',
        description:
            "Uneix diversos tracks GPX en un de sol i continu, o reuneix-ne els tracks i els punts d'interès en un sol fitxer. Gratis i amb desfer.",
        h1: 'Unir fitxers GPX',
        intro: "Uneix els tracks de diversos fitxers GPX en un sol traç continu, o mantén-los separats i reuneix-los en un sol fitxer. Tria els fitxers a l'arbre de fitxers, escull com unir-los i exporta el resultat.",
        steps: [
            'Obre els fitxers GPX: deixa’ls anar a la finestra o tria’ls des del menú de fitxer.',
            "Selecciona els fitxers o tracks que vols unir a l'arbre de fitxers (mantén premut Ctrl per afegir-los a la selecció) i obre l'eina d'unir.",
            'Tria "Connecta els recorreguts" o "Combina el contingut", prem Combina la selecció i exporta el resultat com a GPX.',
        ],
        points: [
            'Connecta traços un darrere l’altre en un sol traç continu.',
            'Elimina els buits de temps entre traços si vols que les hores continuïn.',
            "O reuneix tracks i punts d'interès al primer fitxer i mantén els traços separats.",
            "Funciona amb fitxers sencers, tracks o segments, en l'ordre de l'arbre de fitxers.",
            'Un sol pas de desfer: desfer torna els fitxers separats.',
        ],
        faq: [
            {
                q: 'En quin ordre s’uneixen els tracks?',
                a: "En l'ordre que tenen a l'arbre de fitxers. Arrossega fitxers i tracks a l'arbre per canviar-lo abans d'unir.",
            },
            cost,
            files,
        ],
    },
    'split-gpx': {
        title: 'Dividir o retallar un fitxer GPX',
        description:
            "Talla un track GPX en diversos fitxers, tracks o segments, o retalla'l a la part que necessites, al mapa o al perfil d'elevació.",
        h1: 'Dividir un fitxer GPX',
        intro: "Talla una gravació llarga a trossos o queda't només amb la part que necessites. L'eina de tisores retalla un traç amb un control lliscant i el divideix on fas clic, en fitxers, tracks o segments separats.",
        steps: [
            "Obre el fitxer GPX i selecciona el traç a l'arbre de fitxers.",
            'Obre l\'eina de tisores ("Retalla o divideix").',
            'Mou el control lliscant i prem Retalla, o tria en què vols dividir i fes clic a un marcador de divisió o al mateix traç.',
        ],
        points: [
            "Retalla a un tram triat amb el control lliscant o al perfil d'elevació.",
            'Divideix en fitxers, tracks o segments separats.',
            "Marcadors de divisió als punts de ruta d'una ruta dibuixada.",
            "L'eina d'extreure fa un element per a cada track d'un fitxer amb diversos tracks.",
            'Cada tall és un sol pas de desfer.',
        ],
        faq: [
            {
                q: 'Puc convertir un fitxer amb diversos tracks en un fitxer per track?',
                a: "Sí: selecciona'l i fes servir l'eina d'extreure, que crea un element separat per a cadascun dels seus tracks.",
            },
            cost,
            files,
        ],
    },
    'reverse-gpx': {
        title: 'Invertir un track o una ruta GPX',
        description: 'Gira un track o una ruta GPX perquè comenci pel final, amb un sol clic, i torna a exportar-lo.',
        h1: 'Invertir un track GPX',
        intro: "Fes una ruta en sentit contrari: el botó Inverteix de l'eina de rutes gira el traç seleccionat, de manera que el final passa a ser l'inici.",
        steps: [
            'Obre el fitxer GPX i selecciona el fitxer, track o segment que vols girar.',
            "Obre l'eina de rutes.",
            'Prem Inverteix i exporta el resultat com a GPX.',
        ],
        points: [
            'Inverteix fitxers sencers, tracks o segments.',
            "El perfil d'elevació i les estadístiques segueixen el nou sentit.",
            "Torna a l'inici i Anada i tornada converteixen una ruta d'anada en una ruta circular.",
            'Un sol pas de desfer.',
        ],
        faq: [
            {
                q: 'Què passa amb les hores d’un track gravat?',
                a: "Continuen avançant: el track invertit manté l'hora d'inici, i els intervals entre punts segueixen el nou ordre.",
            },
            cost,
            files,
        ],
    },
    'add-elevation-gpx': {
        title: 'Afegir o corregir l’elevació d’un fitxer GPX',
        description:
            "Omple les elevacions que falten o substitueix les altituds GPS amb soroll per dades del terreny, i revisa el desnivell i el perfil d'elevació.",
        h1: 'Afegir elevació a un fitxer GPX',
        intro: "Sovint les altituds del GPS falten o tenen soroll. L'eina d'elevació substitueix l'elevació dels punts i punts d'interès seleccionats per valors llegits d'un model del terreny, de manera que el perfil i el desnivell són fiables.",
        steps: [
            'Obre el fitxer GPX i selecciona el fitxer, track o segment.',
            "Obre l'eina d'elevació.",
            'Prem "Obtén dades d\'altitud" i revisa el perfil nou abans d\'exportar.',
        ],
        points: [
            "Elevació per a cada punt del track i cada punt d'interès de la selecció.",
            'Substitueix els valors existents per dades del terreny.',
            "Els punts amb terreny que no es pot obtenir conserven l'elevació, i un avís diu quants són.",
            "El perfil d'elevació i el desnivell total de pujada i baixada s'actualitzen a l'instant.",
            'Un sol pas de desfer recupera les elevacions antigues.',
        ],
        faq: [
            {
                q: 'D’on surten les elevacions?',
                a: "D'un model d'elevació del terreny servit com a tessel·les de mapa (Mapterhorn per defecte). La precisió depèn de la zona; en un corriol estret en terreny abrupte un punt pot sortir una mica més alt o més baix del que és.",
            },
            cost,
            files,
        ],
    },
    'route-planner': {
        title: 'Planificador de rutes en bici, a peu i més',
        description:
            'Dibuixa rutes que segueixen carreteres i camins fent clic al mapa, per a vuit activitats, mira el perfil i exporta un fitxer GPX. Gratis.',
        h1: 'Planifica una ruta al mapa',
        intro: "Fes clic al mapa per posar punts i la ruta segueix carreteres, pistes i camins entre ells. Tria l'activitat, arrossega els punts per canviar el recorregut i emporta't el resultat com a fitxer GPX.",
        steps: [
            "Obre l'eina de rutes i tria l'activitat.",
            'Fes clic al mapa per afegir punts; la ruta segueix els camins entre ells.',
            'Arrossega punts per ajustar la ruta i exporta-la com a GPX.',
        ],
        points: [
            'Vuit activitats: bici, bici de carretera, gravel, bici de muntanya, córrer o caminar, moto, aigua i tren.',
            'Arrossega un punt per moure’l, arrossega la línia per afegir-ne un, Maj+clic en un punt per esborrar-lo.',
            "Torna a l'inici i Anada i tornada tanquen el circuit.",
            'Desactiva el càlcul de rutes per dibuixar línies rectes on no hi ha camí.',
            "Distància, desnivell i perfil d'elevació mentre dibuixes, amb desfer per a cada pas.",
        ],
        faq: [
            {
                q: 'Amb quines dades es calculen les rutes?',
                a: "Amb dades d'OpenStreetMap, mitjançant un motor de rutes BRouter. El mapa ofereix diversos mapes de base i capes per revisar el camí.",
            },
            cost,
            files,
        ],
    },
    'split-route-into-stages': {
        title: 'Dividir una ruta en etapes diàries',
        description:
            'Divideix una ruta llarga en dies del mateix esforç o per distància o hores màximes per dia, amb banderes al mapa i un fitxer GPX per etapa.',
        h1: 'Dividir una ruta en etapes',
        intro: "Planifica un viatge de diversos dies: l'eina d'etapes divideix la ruta seleccionada en dies segons el teu ritme i les pauses, mostra al mapa on acaba cada dia i pot crear un fitxer GPX per a cada etapa.",
        steps: [
            'Obre la ruta i selecciona-la.',
            "Obre l'eina d'etapes i indica l'activitat, la velocitat en pla i les pauses.",
            'Tria el nombre de dies o un màxim de km o d’hores per dia, mou els finals si vols i crea els fitxers de les etapes.',
        ],
        points: [
            'Dies del mateix temps de viatge, o una distància o un temps màxim per dia.',
            'Els temps de viatge tenen en compte el pendent, no només la distància.',
            'Banderes a cada final d’etapa al mapa, amb la distància i el desnivell de cada etapa.',
            'Mou el final d’una etapa a un lloc millor per dormir.',
            'Un fitxer GPX per etapa, creats en un sol pas de desfer.',
        ],
        faq: [
            {
                q: 'Com s’estimen els temps de viatge?',
                a: "A partir de l'activitat, la teva velocitat en pla i el pendent de cada tram de la ruta, més les pauses que indiques per hora. Canvia-ho perquè s'ajusti a com viatges.",
            },
            cost,
            files,
        ],
    },
    'weather-along-route': {
        title: 'Previsió del temps al llarg de la ruta',
        description:
            "Consulta la previsió a l'hora que passes per cada punt de la ruta: cel, temperatura, pluja i vent de cara o d'esquena, i troba la millor hora per sortir.",
        h1: 'El temps al llarg de la ruta',
        intro: "La previsió d'un poble diu poca cosa d'una sortida llarga. L'eina del temps calcula quan passaràs per cada punt de la ruta seleccionada i mostra la previsió d'aquell lloc a aquella hora.",
        steps: [
            "Selecciona la ruta i obre l'eina del temps.",
            "Indica l'hora de sortida i el teu ritme.",
            'Prem "Calcula la previsió": apareixen etiquetes al mapa i una taula amb tots els punts.',
        ],
        points: [
            "Cel, temperatura i probabilitat de pluja a cada punt, a l'hora que hi passes.",
            "Vent de cara, d'esquena o de costat segons el teu sentit de la marxa.",
            'Sis hores de sortida comparades, de dues hores abans a tres hores després.',
            "Avisos oficials de l'AEMET en rutes per Espanya, amb les zones al mapa.",
            'Un punt cada quilòmetre, o 24 punts repartits en rutes més llargues.',
        ],
        faq: [
            {
                q: 'D’on surt la previsió?',
                a: "Del servei de previsió Open-Meteo, consultat per a tots els punts de la ruta alhora. Els avisos oficials són de l'Agència Estatal de Meteorologia, l'AEMET.",
            },
            cost,
            files,
        ],
    },
    'send-route-to-garmin': {
        title: 'Enviar una ruta al teu dispositiu Garmin',
        description:
            "Exporta la ruta com a fitxer GPX i obre la pàgina d'importació de Garmin Connect per enviar-la al rellotge o al ciclocomputador. També Komoot i Wikiloc.",
        h1: 'Enviar una ruta a Garmin',
        intro: "Planifica o corregeix la ruta a Tramvale i porta-la al teu dispositiu: l'eina de publicar descarrega el fitxer GPX i obre la pàgina d'importació de Garmin Connect, des d'on se sincronitza amb el rellotge o el ciclocomputador.",
        steps: [
            "Selecciona la ruta i obre l'eina de publicar.",
            'Descarrega el fitxer GPX.',
            "Obre la pàgina d'importació de Garmin Connect, puja-hi el fitxer i envia'l al dispositiu.",
        ],
        points: [
            'Descàrrega GPX amb un nom de fitxer que accepta qualsevol sistema.',
            "Les pàgines d'importació de Garmin Connect, Komoot i Wikiloc a un clic.",
            'Una targeta per compartir amb les xifres de la ruta per a missatges i xarxes socials.',
            'Funciona amb qualsevol dispositiu o app que llegeixi fitxers GPX.',
        ],
        faq: [
            {
                q: 'Tramvale pot enviar la ruta directament al rellotge?',
                a: "No. Tramvale prepara el fitxer GPX i obre la pàgina d'importació del servei del dispositiu; aquest servei sincronitza la ruta amb el dispositiu.",
            },
            cost,
            files,
        ],
    },
    'slope-angle-map': {
        title: "Mapa de pendents per a l'esquí de muntanya i l'alpinisme",
        description:
            "Acoloreix al mapa els pendents de més de 25°, revisa el terreny d'allaus de la ruta i consulta el perill d'allaus oficial dels pròxims dies.",
        h1: 'Mapa de pendents',
        intro: "Les allaus comencen als pendents forts. Tramvale acoloreix el terreny segons el pendent a partir de 25° i analitza el terreny de la ruta amb el butlletí oficial d'allaus.",
        steps: [
            'Activa la capa de pendents a les capes del mapa.',
            'Selecciona la ruta i obre l\'eina "Allaus i hivern".',
            "Tria avui, demà o demà passat i llegeix els trams, el mapa de perill i l'estat de la neu.",
        ],
        points: [
            'Cinc classes de pendent: 25–30°, 30–35°, 35–40°, 40–45° i 45° o més.',
            'Cada 50 m de la ruta classificats com a terreny dret, zona d’arribada, suau o segur.',
            "Els butlletins oficials dels serveis europeus d'avís d'allaus per al dia triat.",
            "Neu i temps a l'inici, al punt més alt i al final.",
            'Pendents calculats pel programa a partir d’un model del terreny.',
        ],
        faq: [
            {
                q: 'El mapa de pendents em diu si un vessant és segur?',
                a: "No. Mostra com de dret és el terreny, un dels factors del perill d'allaus. Llegeix el butlletí, vigila la neu i el temps i decideix sobre el terreny amb la formació adequada.",
            },
            cost,
            files,
        ],
    },
    'ai-route-planner': {
        title: 'Planificador de rutes amb IA: descriu la ruta amb paraules',
        description:
            "Explica a l'assistent d'IA on vols anar, per on i com, i et proposarà una ruta que pots dibuixar al mapa i editar.",
        h1: 'Planifica una ruta amb IA',
        intro: "Escriu la ruta que tens al cap, com ara \"una volta en bici de carretera de Girona a la costa i tornada\", i l'assistent d'IA et proposa els llocs per on passar i l'activitat. Revisa la proposta i crea-la com una ruta real per carreteres i camins.",
        steps: [
            "Obre l'assistent d'IA des de la barra d'eines.",
            "Descriu la sortida, els llocs per on passar, l'arribada i l'activitat.",
            'Revisa la proposta al mapa i prem "Crea la ruta" per dibuixar-la amb el motor de rutes.',
        ],
        points: [
            'Una conversa: afina la proposta escrivint què vols canviar.',
            'Propostes de 2 a 25 llocs, numerats al mapa.',
            'Rutes dibuixades amb el mateix motor i les mateixes activitats que el planificador de rutes.',
            'La ruta creada és un fitxer normal: edita-la, divideix-la en etapes, consulta el temps.',
            'Cada proposta es comprova abans de mostrar-la; si no es pot fer servir, es descarta.',
        ],
        faq: [
            {
                q: 'Em puc refiar de la ruta que proposa la IA?',
                a: 'Pren-la com un esborrany. Les propostes de la IA poden fallar: mira la ruta al mapa, el perfil i el terreny abans de sortir.',
            },
            cost,
            files,
        ],
    },
};

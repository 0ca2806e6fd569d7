// The layers of the document from the lowest up; a folder may import only its own layer and those below.
// Inside a layer, folders are listed in the order they import each other (a folder imports those before
// it); the folders of one inner list do not import each other.
// The backend client (website/cloud) sits beside the store because planning tools call it; the cloud
// project pages and the product website (its frame, pages and their content) sit beside the editor, and
// what the editor shares with the website stays in website/shell/product.
export const layerOrder = [
    ['gpx'],
    ['website/settings'],
    ['website/locales', 'website/shell', ['website/desktop', 'website/catalogue']],
    ['website/store', 'website/cloud'],
    ['website/map'],
    ['website/tools', 'website/planner'],
    ['website/editor', 'website/site'],
    ['website/routes'],
];

// Entities LibreDWG's database form leaves out, read through LibreDWG's object API and added to the database
// form in their blocks: TRACE, REGION and BODY (their ACIS data), ARC_DIMENSION, polyface and polygon-mesh
// POLYLINEs; and the ACIS data of the 3DSOLIDs the database form lists, the style handle of its MLINEs and the
// text colour, style and alignment of its multileaders. What is left out still is counted by
// kind for the warning line, but for kinds that draw nothing (LIGHT; JUMP and LOAD of the oldest releases;
// LAYOUTPRINTCONFIG).
import { Dwg_Object_Supertype, Dwg_Object_Type as T } from '@mlightcad/libredwg-web';

// Objects listed with the entity they belong to.
const PARTS = new Set([T.DWG_TYPE_VERTEX_2D, T.DWG_TYPE_VERTEX_3D, T.DWG_TYPE_VERTEX_MESH, T.DWG_TYPE_VERTEX_PFACE,
  T.DWG_TYPE_VERTEX_PFACE_FACE, T.DWG_TYPE_SEQEND, T.DWG_TYPE_ATTRIB, T.DWG_TYPE_BLOCK, T.DWG_TYPE_ENDBLK]);
const VERTICES = new Set([T.DWG_TYPE_VERTEX_MESH, T.DWG_TYPE_VERTEX_PFACE, T.DWG_TYPE_VERTEX_PFACE_FACE]);
// Kinds that draw nothing (LAYOUTPRINTCONFIG is an object LibreDWG lists among the entities).
const SILENT = new Set([T.DWG_TYPE_LIGHT, T.DWG_TYPE_JUMP, T.DWG_TYPE_LOAD, T.DWG_TYPE_LAYOUTPRINTCONFIG]);
// Kinds by their DXF names where LibreDWG names them otherwise.
const DXF_NAMES = { _3DLINE: '3DLINE', MINSERT: 'INSERT', PROXY_ENTITY: 'ACAD_PROXY_ENTITY', TABLE: 'ACAD_TABLE', UNKNOWN_ENT: 'entities of kinds LibreDWG does not know' };
const SAT_TEXT = 1;  // ACIS data version 1: SAT text (version 2, binary SAB, is not carried)

const hex = (value) => BigInt(value ?? 0).toString(16).toUpperCase();

function kindName(type) {
  const name = String(T[type] ?? `type ${type}`).replace(/^DWG_TYPE_/, '');
  return DXF_NAMES[name] ?? name;
}

class Reader {
  constructor(lib, db) {
    this.lib = lib;
    this.heap = lib.wasmInstance;
    const byHandle = (table) => new Map((db.tables?.[table]?.entries ?? []).map((r) => [r.handle, r.name]));
    this.layers = byHandle('LAYER');
    this.lineTypes = byHandle('LTYPE');
  }

  field(tio, name) { return this.lib.dwg_dynapi_entity_data(tio, name); }

  // A string the object holds, as its bytes up to the first zero (none past the heap's end).
  cString(pointer) {
    const heap = this.heap.HEAPU8;
    if (!pointer || pointer >= heap.length) return '';
    const end = heap.indexOf(0, pointer);
    return Buffer.from(heap.subarray(pointer, end < 0 ? heap.length : end)).toString('latin1');
  }

  // The handle of the block record owning an entity (model or paper space by the entity's mode where it names
  // no owner).
  owner(obj) {
    const lib = this.lib, owner = lib.dwg_entity_owner(lib.dwg_object_to_entity_tio(obj));
    const record = owner && lib.dwg_obj_generic_to_object(owner);
    return record ? hex(lib.dwg_object_get_handle_object(record).value) : '';
  }

  common(obj, type) {
    const lib = this.lib, entity = lib.dwg_object_to_entity(obj);
    const color = lib.dwg_object_entity_get_color_object(entity) ?? {};
    const trueColor = color.method === 0xc2 || ((color.rgb >>> 24) & 0xff) === 0xc2;
    return {
      type,
      handle: hex(lib.dwg_object_get_handle_object(obj).value),
      ownerBlockRecordSoftId: this.owner(obj),
      layer: this.layers.get(hex(lib.dwg_object_entity_get_layer_object_ref(entity).handleref.value)) ?? '0',
      lineType: this.lineTypes.get(hex(lib.dwg_object_entity_get_ltype_object_ref(entity).handleref.value)) ?? '',
      colorIndex: color.index,
      color: trueColor ? color.rgb & 0xffffff : undefined,
      lineweight: lib.dwg_object_entity_get_line_weight(entity),
      isVisible: !lib.dwg_object_entity_get_invisible(entity),
    };
  }

  // The ACIS text of a REGION, BODY or 3DSOLID, or null where the drawing holds none LibreDWG decodes.
  sat(tio) {
    if (this.field(tio, 'version') !== SAT_TEXT) return null;
    const text = this.cString(this.field(tio, 'acis_data'));
    return text ? text : null;
  }

  // What the database form leaves out of a multileader's text content: its colour (as DXF packs it), text
  // style and alignment.
  multileaderText(tio) {
    const lib = this.lib;
    const context = tio + lib.dwg_dynapi_entity_field_offset(tio, 'ctx');
    const content = context + lib.dwg_dynapi_subclass_field_offset('MLEADER_AnnotContext', 'content');
    const value = (name) => lib.dwg_dynapi_subclass_data(content, 'MLEADER_Content_MText', name);
    const color = value('color') ?? {};
    const method = (color.rgb >>> 24) & 0xff;
    const packed = method >= 0xc0 && method <= 0xc8 ? color.rgb | 0
      : color.index === 256 ? 0xc0000000 | 0 : color.index > 0 && color.index < 256 ? (0xc3000000 | color.index) | 0 : 0xc1000000 | 0;
    return { color: packed, styleId: lib.dwg_ref_get_id(value('style')) ?? '', alignment: value('alignment') };
  }

  trace(obj, tio) {
    const z = this.field(tio, 'elevation') ?? 0;
    const corner = (name) => ({ ...this.field(tio, name), z });
    return { ...this.common(obj, 'TRACE'), corner1: corner('corner1'), corner2: corner('corner2'),
      corner3: corner('corner3'), corner4: corner('corner4'), extrusionDirection: this.field(tio, 'extrusion') };
  }

  modeler(obj, tio, type) {
    const sat = this.sat(tio);
    return sat === null ? null : { ...this.common(obj, type), sat };
  }

  arcDimension(obj, tio) {
    const lib = this.lib, f = (name) => this.field(tio, name);
    return { ...this.common(obj, 'ARC_DIMENSION'), name: lib.dwg_entity_get_block_name(tio, 'block'),
      styleName: lib.dwg_entity_get_dimstyle_name(tio), definitionPoint: f('def_pt'), textPoint: f('text_midpt'),
      userTextPosition: !(f('flag1') & 1), text: f('user_text') ?? '', measurement: f('act_measurement'),
      attachment: f('attachment'), xline1: f('xline1_pt'), xline2: f('xline2_pt'), center: f('center_pt'),
      isPartial: f('is_partial'), startParameter: f('arc_start_param'), endParameter: f('arc_end_param'),
      hasLeader: f('has_leader'), leader1: f('leader1_pt'), leader2: f('leader2_pt'),
      extrusionDirection: f('extrusion') };
  }

  // A polyface or polygon mesh with its vertices (`parts`: the vertex objects it owns, in order); a face's
  // vertex numbers are read from the four that follow its flag.
  mesh(obj, tio, type, parts) {
    const f = (name) => this.field(tio, name);
    const vertices = (parts ?? []).map((v) => {
      const vtio = this.lib.dwg_object_to_entity_tio(v);
      const flag = this.field(vtio, 'flag') ?? 0;
      if (this.lib.dwg_object_get_fixedtype(v) !== T.DWG_TYPE_VERTEX_PFACE_FACE)
        return { ...this.common(v, 'VERTEX'), ...this.field(vtio, 'point'), flag };
      const at = (vtio + this.lib.dwg_dynapi_entity_field_offset(vtio, 'vertind')) >> 1;
      return { ...this.common(v, 'VERTEX'), x: 0, y: 0, z: 0, flag, faces: Array.from(this.heap.HEAP16.subarray(at, at + 4)) };
    });
    const face = type === T.DWG_TYPE_POLYLINE_PFACE;
    return { ...this.common(obj, 'POLYLINE'), vertices, flag: (f('flag') ?? 0) | (face ? 64 : 16),
      counts: face ? [f('numverts'), f('numfaces')] : [f('num_m_verts'), f('num_n_verts')] };
  }

  convert(obj, type, parts) {
    const tio = this.lib.dwg_object_to_entity_tio(obj);
    switch (type) {
      case T.DWG_TYPE_TRACE: return this.trace(obj, tio);
      case T.DWG_TYPE_REGION: return this.modeler(obj, tio, 'REGION');
      case T.DWG_TYPE_BODY: return this.modeler(obj, tio, 'BODY');
      case T.DWG_TYPE_ARC_DIMENSION: return this.arcDimension(obj, tio);
      case T.DWG_TYPE_POLYLINE_PFACE:
      case T.DWG_TYPE_POLYLINE_MESH: return this.mesh(obj, tio, type, parts);
      default: return null;
    }
  }
}

// Puts an entity among its block's, before the first of a higher handle (the drawing's order).
function place(list, e) {
  const handle = parseInt(e.handle, 16);
  let at = list.findIndex((o) => o.ownerBlockRecordSoftId === e.ownerBlockRecordSoftId && parseInt(o.handle, 16) > handle);
  if (at < 0) at = list.findLastIndex((o) => o.ownerBlockRecordSoftId === e.ownerBlockRecordSoftId) + 1 || list.length;
  list.splice(at, 0, e);
}

const isLayout = (name) => /^\*(model|paper)_space/i.test(name ?? '');

// Adds to `db` (LibreDWG's database form of `dwg`) what it leaves out; gives the kinds still left out, with
// their counts.
export function addLeftOut(lib, dwg, db) {
  const reader = new Reader(lib, db);
  const blocks = new Map((db.tables?.BLOCK_RECORD?.entries ?? []).map((b) => [b.handle, b]));
  const held = new Map();
  for (const e of [...(db.entities ?? []), ...[...blocks.values()].flatMap((b) => b.entities ?? [])])
    held.set(e.handle, e);
  const parts = new Map();  // owner's handle -> its vertex objects
  const found = [];
  const count = lib.dwg_get_num_objects(dwg);
  for (let i = 0; i < count; ++i) {
    const obj = lib.dwg_get_object(dwg, i);
    if (!obj || lib.dwg_object_get_supertype(obj) !== Dwg_Object_Supertype.DWG_SUPERTYPE_ENTITY) continue;
    const type = lib.dwg_object_get_fixedtype(obj);
    if (VERTICES.has(type)) {
      const owner = hex(lib.dwg_object_entity_get_ownerhandle_object(lib.dwg_object_to_entity(obj)).absolute_ref);
      parts.set(owner, [...(parts.get(owner) ?? []), obj]);
    } else if (!PARTS.has(type)) {
      found.push([obj, type, held.get(hex(lib.dwg_object_get_handle_object(obj).value))]);
    }
  }
  const missing = new Map();
  const leave = (type) => { if (!SILENT.has(type)) missing.set(kindName(type), (missing.get(kindName(type)) ?? 0) + 1); };
  for (const [obj, type, listed] of found) {
    if (listed?.type === '3DSOLID')
      listed.sat = reader.sat(lib.dwg_object_to_entity_tio(obj));
    if (listed?.type === 'MLINE')
      listed.styleHandle = lib.dwg_ref_get_id(reader.field(lib.dwg_object_to_entity_tio(obj), 'mlinestyle')) ?? '';
    if (listed?.type === 'MULTILEADER' && listed.hasMText)
      listed.contextText = reader.multileaderText(lib.dwg_object_to_entity_tio(obj));
    if (listed) continue;
    const e = reader.convert(obj, type, parts.get(hex(lib.dwg_object_get_handle_object(obj).value)));
    const block = e && blocks.get(e.ownerBlockRecordSoftId);
    if (!block) {
      leave(type);
      continue;
    }
    place(block.entities ??= [], e);
    if (isLayout(block.name)) place(db.entities ??= [], e);
  }
  return missing;
}
